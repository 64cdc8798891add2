/*
 * Turns the argument list into one set of conversion options, or into a request for help, the
 * version or a refusal. A single cursor moves forward through the arguments: the main loop takes a
 * name, and the option's handler takes the values that follow it, so a value is never looked at as
 * an option. The handlers write straight into the result, and the first failure stores its status
 * there and stops the loop. What must be present is checked only once the loop has ended without
 * error, since options may come in any order.
 */
#include "converter/Options.h"

#include <set>

#include <vector>

#include "imaging/Limits.h"
#include "system/WholeNumber.h"

namespace converter {
namespace {

// Walks the arguments; every method returns false after recording the first
// error, which ends the parse.
class Parser {
public:
    // The span does not own the strings, so the caller's arguments must outlive the parser.
    explicit Parser(std::span<const std::string> arguments) : args_(arguments) {}

    // Call it once per parser, because ending the parse moves the result out.
    ParsedCommandLine Run()
    {
        while (next_ < args_.size()) {
            const std::string& token = args_[next_++];
            // Help and version win over whatever follows them, but not over an earlier error. As
            // they are tested only where a name is expected, "-o -h" names an output file called
            // -h.
            if (token == "-h" || token == "--help")
                return Finish(Action::ShowUsage);
            if (token == "--version")
                return Finish(Action::ShowVersion);
            // Computed after the cursor has moved past the token, so it is true when nothing
            // follows.
            const bool last = next_ == args_.size();
            // A last argument that starts with "-" is still read as an option, so a line ending in
            // -ratio is refused for want of a source. A source whose name starts with "-" needs a
            // path such as ./-a.png.
            if (last && !token.starts_with("-")) {
                result_.options.source = token;
                break;
            }
            if (!Option(token))
                return Finish(Action::Refuse);
        }
        // The loop also ends here without a source when the last option took the last argument as
        // its value.
        if (!CheckComplete())
            return Finish(Action::Refuse);
        return Finish(Action::Convert);
    }

private:
    bool Option(const std::string& name)
    {
        Options& o = result_.options;
        // A path before the last place ends up here, as does a lone "-".
        if (!name.starts_with("-") || name.size() < 2)
            return Fail(imaging::Failure::UnexpectedArgument, {name});
        // insert reports false in second when the name is already in the set. Repeating an option
        // is an error even with the same value, so no later value silently overrides an earlier
        // one.
        if (!seen_.insert(name).second)
            return Fail(imaging::Failure::GivenTwice, {name});

        if (name == "-out") {
            std::string format;
            if (!Value(name, format))
                return false;
            if (format == "jpeg" || format == "jpg")
                o.format = OutputFormat::Jpeg;
            else if (format == "png")
                o.format = OutputFormat::Png;
            else
                return Fail(imaging::Failure::UnknownOutFormat, {format});
            // The format has a default of its own, so only this flag tells that -out was given.
            formatGiven_ = true;
            return true;
        }
        if (name == "-o") {
            if (!Value(name, o.output))
                return false;
            // An empty path is refused at once, which lets the final check take an empty output to
            // mean that -o was missing.
            return !o.output.empty() || Fail(imaging::Failure::EmptyOutputPath);
        }
        // The assignment yields true, which is also the result that lets the parse go on; the
        // other plain switches do the same.
        if (name == "-ratio")
            return o.keepRatio = true;
        if (name == "-edetail")
            return o.sharpen = true;
        if (name == "-noenlarge")
            return o.neverEnlarge = true;
        if (name == "-keepdate")
            return o.keepDate = true;
        if (name == "-nogps")
            return o.removeGps = true;
        // The && stops after a bad width, so the height is not read and the first error is kept.
        // The two names let the message tell which number was wrong.
        if (name == "-resize")
            return Number("-resize width", imaging::kSideRange, o.width) &&
                Number("-resize height", imaging::kSideRange, o.height);
        if (name == "-rtype")
            return Filter(o.filter);
        if (name == "-q")
            return Number(name, imaging::kJpegQualityRange, o.quality);
        if (name == "-colors")
            return Number(name, imaging::kPngColoursRange, o.colors);
        if (name == "-clevel")
            return Number(name, imaging::kPngLevelRange, o.compressionLevel);
        if (name == "-new")
            return o.newOutput = true;
        if (name == "-mark")
            return Mark(o.mark);
        return Fail(imaging::Failure::UnknownOption, {name});
    }

    // Takes the next argument whatever it looks like, even one starting with "-", and moves the
    // cursor past it. It fails only when no argument is left.
    bool Value(const std::string& what, std::string& value)
    {
        if (next_ >= args_.size())
            return Fail(imaging::Failure::NeedsValue, {what});
        value = args_[next_++];
        return true;
    }

    bool Number(const std::string& what, imaging::ValueRange range, int& value)
    {
        std::string text;
        if (!Value(what, text))
            return false;
        // Text that is no whole number and a number outside the range get separate codes. The
        // second also carries both limits: with a range of 0 to 100, "-q 101" gives the fields -q,
        // 101, 0 and 100.
        switch (sys::ReadWholeNumber(text, range.low, range.high, value)) {
        case sys::NumberReading::InRange:
            return true;
        case sys::NumberReading::NotWhole:
            return Fail(imaging::Failure::NotAWholeNumber, {what, text});
        case sys::NumberReading::OutOfRange:
            break;
        }
        return Fail(imaging::Failure::OutOfRange, {what, text, std::to_string(range.low), std::to_string(range.high)});
    }

    // Names must match exactly, in lower case; on an unknown one the filter keeps its former
    // value.
    bool Filter(imaging::Filter& filter)
    {
        std::string name;
        if (!Value("-rtype", name))
            return false;
        if (name == "linear")
            filter = imaging::Filter::Linear;
        else if (name == "cubic")
            filter = imaging::Filter::Cubic;
        else if (name == "lanczos")
            filter = imaging::Filter::Lanczos;
        else if (name == "box")
            filter = imaging::Filter::Box;
        else if (name == "nearest")
            filter = imaging::Filter::Nearest;
        else
            return Fail(imaging::Failure::UnknownFilter, {name});
        return true;
    }

    // Without -mark the optional stays empty, and the conversion then writes no mark.
    bool Mark(std::optional<imaging::RunMark::Kind>& mark)
    {
        std::string kind;
        if (!Value("-mark", kind))
            return false;
        if (kind == "large")
            mark = imaging::RunMark::Kind::LargeImage;
        else if (kind == "thumbnail")
            mark = imaging::RunMark::Kind::Thumbnail;
        else
            return Fail(imaging::Failure::UnknownMarkKind, {kind});
        return true;
    }

    // The order decides which error is reported when several things are missing: source, then
    // format, then output. An empty string as the last argument counts as no source.
    bool CheckComplete()
    {
        if (result_.options.source.empty())
            return Fail(args_.empty() ? imaging::Failure::NoArguments : imaging::Failure::NoSource);
        if (!formatGiven_)
            return Fail(imaging::Failure::OutRequired);
        if (result_.options.output.empty())
            return Fail(imaging::Failure::OutputRequired);
        return true;
    }

    // Returns false so that a caller can record the error and leave in one statement.
    bool Fail(imaging::Failure code, std::vector<std::string> fields = {})
    {
        result_.error = imaging::Status::Error(code, std::move(fields));
        return false;
    }

    // For help, version or a refusal, the options hold just what was read up to that point, so the
    // action must be looked at before them.
    ParsedCommandLine Finish(Action action)
    {
        result_.action = action;
        return std::move(result_);
    }

    std::span<const std::string> args_;
    std::size_t next_ = 0;
    // Option names met so far, without their values.
    std::set<std::string> seen_;
    bool formatGiven_ = false;
    ParsedCommandLine result_;
};

} // namespace

ParsedCommandLine ParseCommandLine(std::span<const std::string> arguments) { return Parser(arguments).Run(); }

// The limits and defaults in this text are written by hand: a change to a range, a default or an
// option name must be made here as well.
const char* UsageText()
{
    return R"(Usage: nconvert -out FORMAT -o OUTPUT [options] SOURCE

Converts the picture SOURCE (JPEG, PNG or TGA, recognised by its content)
and writes OUTPUT in FORMAT. Options come in any order before SOURCE, which
is always the last argument. OUTPUT is written whole or not at all, and may
name SOURCE itself (the file is then replaced in place, keeping its
permissions).

  -out jpeg|png     output format (required; the output name's extension
                    plays no part)
  -o OUTPUT         output path (required)
  -resize W H       target size, each 1..1048576; without it the size is kept
  -ratio            keep the proportions: fit within W x H (the longer side
                    meets the box; small pictures are enlarged, unless
                    -noenlarge); without it the picture is stretched to
                    exactly W x H
  -noenlarge        never enlarge: a picture already within W x H keeps its
                    size and is not sharpened; without -ratio, each side is
                    at most the picture's own
  -rtype FILTER     linear (default, a triangle filter), cubic, lanczos, box
                    or nearest; reductions are antialiased
  -edetail          sharpen lightly after resizing: an unsharp mask that moves
                    each colour halfway away from its 3x3 blur
  -q N              JPEG quality 0..100 (0 behaves as 1), default 90
  -colors N         PNG palette of at most N colours, 2..256 (dithered);
                    without it the PNG is truecolour
  -clevel N         PNG zlib compression level 0..9, default 6
  -new              OUTPUT must be a new file: an existing one (other than an
                    empty file) is never replaced, and the conversion fails
  -mark KIND        mark the picture as made by a batch run, KIND large or
                    thumbnail, naming SOURCE (its name, size and date) and the
                    picture's size, in a JPEG comment or a PNG text chunk
  -keepdate         give OUTPUT the access and modification times SOURCE had
                    (set before OUTPUT takes its name)
  -nogps            leave the GPS position out: the EXIF GPS IFD and the XMP
                    exif:GPS* properties
  -h                show this text
  --version         show the version

The picture is turned upright as its EXIF orientation says, and the size
rules apply to the upright picture. EXIF, XMP and ICC profile are carried
over; the EXIF written gives orientation 1 and the output's size, and has
no embedded thumbnail. An EXIF block that cannot be read whole is left
out, and so is an XMP packet that -nogps cannot read.

Exit status: 0 done (nothing printed); 1 the conversion failed (one line
names the file and the reason; nothing is written); 2 a bad command line
(one line names the argument; nothing is written).

The error line is "nconvert: E<code> <subject>[ <field>]...: <message>".
The code is the failure's number; the subject is "<" for the source, ">"
and the output path for the output, "-" for the command line; the fields
are the values the message holds (an errno as its number). Subject and
fields have their control bytes, backslashes, blanks and colons escaped
(\n, \\, \x20, \x3A...); the English message follows the first ": ".
)";
}

} // namespace converter
