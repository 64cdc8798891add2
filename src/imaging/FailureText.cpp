/*
 * Turns a failure's number and its fields into readable words, in two halves that share only the
 * placeholder notation. EnglishFailurePattern picks a constant pattern by code; FillFailureText
 * copies a pattern and puts the field at each zero-based index in its place. Neither calls the
 * other or keeps state, so a caller passes the result of the first to the second. Nothing here
 * checks that they agree: a pattern's indexes rely on the order in which the fields were given
 * when the failure was made.
 */
#include "imaging/FailureText.h"

#include <cstdio>
#include <cstdlib>

namespace imaging {

// Makes one pass over the pattern and writes to a separate string, so inserted text is not scanned
// again: a field that itself holds "{1}" comes out as written. Each '{' must open a complete
// placeholder (digits, at most one letter, closing brace), because the scan resumes from where
// that ends; there is no escape for a literal '{'.
std::string FillFailureText(const char* pattern, const std::vector<std::string>& fields, ErrnoText errnoText)
{
    std::string text;
    for (const char* p = pattern; *p != '\0'; ++p) {
        if (*p != '{') {
            text += *p;
            continue;
        }
        char* end = nullptr;
        // Base 10 makes the number stop at the letter: "{0e}" gives index 0 and leaves end on the
        // 'e', where base 16 would take the 'e' as a digit and read 14.
        const unsigned long index = std::strtoul(p + 1, &end, 10);
        // A missing field becomes an empty string, so "{2}" with two fields adds nothing; with 'e'
        // or 'x', atoi turns that empty string into 0.
        const std::string field = index < fields.size() ? fields[index] : std::string();
        if (*end == 'e') {
            text += errnoText(std::atoi(field.c_str()));
            ++end;
        } else if (*end == 'x') {
            // A 32-bit number needs at most 11 characters: "0x", eight digits and the final zero.
            // Two digits are the minimum, so 5 gives "0x05".
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%02x", unsigned(std::atoi(field.c_str())));
            text += hex;
            ++end;
        } else {
            text += field;
        }
        // The loop's ++p steps over the brace. This is why a letter first moves end on by one;
        // otherwise the brace would be copied into the text.
        p = end; // on the closing brace
    }
    return text;
}

// Returns string literals, which live as long as the program and must not be freed. The switch has
// no default, so a compiler that warns about unhandled enumerators can point out a new Failure
// without a pattern.
const char* EnglishFailurePattern(Failure code)
{
    switch (code) {
    case Failure::None:
        return "";
    case Failure::UnknownFormat:
        return "unknown image format";
    case Failure::IsAFolder:
        return "is a folder";
    case Failure::NotARegularFile:
        return "is not a regular file";
    case Failure::FileTooLarge:
        return "file too large";
    case Failure::NoMemoryToReadBytes:
        return "not enough memory to read its {0} bytes";
    case Failure::NoMemoryToReadFile:
        return "not enough memory to read the file";
    case Failure::NotEnoughMemory:
        return "not enough memory for a {0} × {1} picture";
    case Failure::LargerThanLimit:
        return "{0}: picture of {1} x {2} pixels is larger than the limit of {3} pixels";
    case Failure::SystemError:
        return "{0e}";
    case Failure::IsReadOnly:
        return "is read-only";
    case Failure::CannotWrite:
        return "cannot write: {0e}";
    case Failure::CannotCreateFile:
        return "cannot create a file in its folder: {0e}";
    case Failure::CannotSetPermissions:
        return "cannot set permissions: {0e}";
    case Failure::CannotSetDate:
        return "cannot set the date: {0e}";
    case Failure::CannotReplace:
        return "cannot replace: {0e}";
    case Failure::CannotPlace:
        return "cannot place: {0e}";
    case Failure::NotReplaced:
        return "exists already and is not replaced";
    case Failure::UnsupportedChannelCount:
        return "unsupported channel count";
    case Failure::EmptyPicture:
        return "empty or inconsistent picture";
    case Failure::TargetOutOfRange:
        return "target size {0} x {1} out of range";
    case Failure::TargetTooLarge:
        return "target size {0} x {1} is larger than the limit of {2} pixels";
    case Failure::IntermediateTooLarge:
        // Three width and height pairs (source, target, intermediate), then the limit: seven
        // fields, where a swapped pair would still read as a plausible sentence.
        return "resizing {0} x {1} to {2} x {3} needs an intermediate picture of {4} x {5} pixels, larger than the "
               "limit of {6} pixels";
    case Failure::PaletteColourCount:
        return "palette: colour count must be 2 to 256";
    case Failure::PaletteInvalidPicture:
        return "palette: invalid picture";
    case Failure::PaletteCountFailed:
        return "palette: colour count failed (libimagequant error {0})";
    case Failure::PaletteQuantiseFailed:
        return "palette: quantisation failed (libimagequant error {0})";
    case Failure::PaletteRemapFailed:
        return "palette: remapping failed (libimagequant error {0})";
    case Failure::JpegEmpty:
        return "JPEG: empty file";
    case Failure::JpegTooShort:
        return "JPEG: {0} bytes cannot hold a picture of {1} x {2} pixels";
    case Failure::JpegTooManyScans:
        // The field is the limit, not the number of scans found: the decoder gives up at the first
        // scan beyond it.
        return "JPEG: more than {0} progressive scans";
    case Failure::JpegInvalidToEncode:
        return "JPEG: invalid picture to encode";
    case Failure::JpegTooLarge:
        return "JPEG: picture too large for JPEG";
    case Failure::JpegIccTooLarge:
        return "JPEG: ICC profile too large";
    case Failure::JpegNoRows:
        return "JPEG: no rows decoded";
    case Failure::JpegSystemError:
        return "JPEG: {0e}";
    case Failure::JpegLibrary:
        // Shows only the fourth field, the library's words; the code name and two numbers before
        // it must still be supplied to keep the index right.
        return "JPEG: {3}";
    case Failure::PngTooShort:
        return "PNG: {0} bytes of data cannot hold a picture of {1} x {2} pixels";
    case Failure::PngPixelLayout:
        return "PNG: unexpected pixel layout";
    case Failure::PngInvalidToEncode:
        return "PNG: invalid picture to encode";
    case Failure::PngColourCount:
        return "PNG: colour count must be 0 or 2 to 256";
    case Failure::PngCompressionLevel:
        return "PNG: compression level must be 0 to 9";
    case Failure::PngLibrary:
        return "PNG: {0}";
    case Failure::TgaNoData:
        return "TGA: no image data (image type 0)";
    case Failure::TgaUnknownType:
        return "TGA: unknown image type {0}";
    case Failure::TgaUnknownMapType:
        return "TGA: unknown colour map type {0}";
    case Failure::TgaEmpty:
        return "TGA: picture of {0} x {1} pixels is empty";
    case Failure::TgaBadDepth:
        return "TGA: image type {0} cannot have {1} bits per pixel";
    case Failure::TgaNoMap:
        return "TGA: colour-mapped picture has no colour map";
    case Failure::TgaMapDepth:
        return "TGA: colour map entries of {0} bits are not supported (15, 16, 24 or 32)";
    case Failure::TgaTruncated:
        return "TGA: file is truncated";
    case Failure::TgaIndexOutside:
        return "TGA: colour index {0} is outside the colour map (entries {1} to {2})";
    case Failure::TgaRunPastEnd:
        return "TGA: run-length packet runs past the last pixel";
    case Failure::TgaShortHeader:
        return "TGA: file is shorter than its 18-byte header";
    case Failure::UnexpectedArgument:
        return "unexpected argument '{0}' (the source path must be the last argument)";
    case Failure::GivenTwice:
        return "{0} is given twice";
    case Failure::UnknownOutFormat:
        return "-out: unknown format '{0}' (jpeg or png)";
    case Failure::EmptyOutputPath:
        return "-o: the output path is empty";
    case Failure::NeedsValue:
        return "{0} needs a value";
    case Failure::NotAWholeNumber:
        // The quotes keep an empty text visible, as ''.
        return "{0}: '{1}' is not a whole number";
    case Failure::OutOfRange:
        // Fields "-n", "12", "0", "9" give "-n: 12 is out of range 0..9".
        return "{0}: {1} is out of range {2}..{3}";
    case Failure::UnknownFilter:
        return "-rtype: unknown filter '{0}' (linear, cubic, lanczos, box or nearest)";
    case Failure::UnknownMarkKind:
        return "-mark: unknown kind '{0}' (large or thumbnail)";
    case Failure::UnknownOption:
        return "unknown option '{0}'";
    case Failure::NoArguments:
        return "no arguments (nconvert -h shows the usage)";
    case Failure::NoSource:
        return "no source path (it must be the last argument)";
    case Failure::OutRequired:
        return "-out is required (jpeg or png)";
    case Failure::OutputRequired:
        return "-o is required (the output path)";
    }
    // Reached only by a number without an enumerator, such as 15. None gives the same empty
    // pattern, so the text alone cannot tell the two apart.
    return "";
}

} // namespace imaging
