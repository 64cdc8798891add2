#pragma once

namespace imaging {

// Every failure the converter reports, by a number that stays what it is:
// the converter writes it first on its error line, and the program finds
// its own words for the failure by it. A new failure takes a new number.
enum class Failure : int {
    None = 0,
    // Reading the source.
    UnknownFormat = 1,
    IsAFolder = 2,
    NotARegularFile = 3,
    FileTooLarge = 4,
    NoMemoryToReadBytes = 5, // bytes
    NoMemoryToReadFile = 6,
    NotEnoughMemory = 7, // width, height of the picture being made
    LargerThanLimit = 8, // format, width, height, limit
    SystemError = 9,     // errno
    // Writing the result.
    IsReadOnly = 10,
    CannotWrite = 11,          // errno
    CannotCreateFile = 12,     // errno
    CannotSetPermissions = 13, // errno
    CannotSetDate = 14,        // errno
    CannotReplace = 16,        // errno
    CannotPlace = 17,          // errno
    NotReplaced = 18,
    // Resizing and the palette.
    UnsupportedChannelCount = 20,
    EmptyPicture = 21,
    TargetOutOfRange = 22,     // width, height
    TargetTooLarge = 23,       // width, height, limit
    IntermediateTooLarge = 24, // from width, height, to width, height, intermediate width, height, limit
    PaletteColourCount = 25,
    PaletteInvalidPicture = 26,
    PaletteCountFailed = 27,    // libimagequant error
    PaletteQuantiseFailed = 28, // libimagequant error
    PaletteRemapFailed = 29,    // libimagequant error
    // The JPEG codec.
    JpegEmpty = 30,
    JpegTooShort = 31,     // bytes, width, height
    JpegTooManyScans = 32, // scans
    JpegInvalidToEncode = 33,
    JpegTooLarge = 34,
    JpegIccTooLarge = 35,
    JpegNoRows = 36,
    JpegSystemError = 37, // errno
    JpegLibrary = 38,     // libjpeg's message code name, its two numbers, its words
    // The PNG codec.
    PngTooShort = 40, // bytes, width, height
    PngPixelLayout = 41,
    PngInvalidToEncode = 42,
    PngColourCount = 43,
    PngCompressionLevel = 44,
    PngLibrary = 45, // libpng's own words
    // The TGA decoder.
    TgaNoData = 50,
    TgaUnknownType = 51,    // image type
    TgaUnknownMapType = 52, // colour map type
    TgaEmpty = 53,          // width, height
    TgaBadDepth = 54,       // image type, bits per pixel
    TgaNoMap = 55,
    TgaMapDepth = 56, // bits
    TgaTruncated = 57,
    TgaIndexOutside = 58, // index, first entry, last entry
    TgaRunPastEnd = 59,
    TgaShortHeader = 60,
    // The command line.
    UnexpectedArgument = 70, // argument
    GivenTwice = 71,         // option
    UnknownOutFormat = 72,   // format
    EmptyOutputPath = 73,
    NeedsValue = 74,      // option
    NotAWholeNumber = 75, // option, text
    OutOfRange = 76,      // option, value, low, high
    UnknownFilter = 77,   // filter
    UnknownMarkKind = 78, // kind
    UnknownOption = 79,   // option
    NoArguments = 80,
    NoSource = 81,
    OutRequired = 82,
    OutputRequired = 83,
};

} // namespace imaging
