/*
 * Builds the converter's command lines piece by piece, keeping literal option text apart from
 * paths and settings. The three builder functions append in a fixed order: output, size and format
 * options, chosen extras, then the source path last. Line() joins the pieces as they stand, while
 * Arguments() turns each piece into list elements by its kind. Nothing is inserted between pieces,
 * so the literals carry their own blanks.
 */
#include "conversion/ArgumentString.h"

#include <iterator>

#include "system/ArgumentSplit.h"

TArgumentString& TArgumentString::Text(std::string literal)
{
    pieces_.push_back({Kind::Text, std::move(literal)});
    return *this;
}

TArgumentString& TArgumentString::Path(std::string path)
{
    // A relative path that starts with "-" would read as an option; the
    // same file named from "./" cannot.
    if (!path.empty() && path.front() == '-')
        path.insert(0, "./");
    pieces_.push_back({Kind::Path, std::move(path)});
    return *this;
}

TArgumentString& TArgumentString::Setting(std::string text)
{
    pieces_.push_back({Kind::Setting, std::move(text)});
    return *this;
}

TArgumentString& TArgumentString::OptionsBeforeSource(std::string literal)
{
    // The text lands between the blank ahead of the source and the source itself, so for Line() it
    // needs a blank at its own end. With no pieces yet there is no last one to step back to, and
    // it is simply appended.
    pieces_.insert(pieces_.empty() ? pieces_.end() : std::prev(pieces_.end()), {Kind::Text, std::move(literal)});
    return *this;
}

std::string TArgumentString::Line() const
{
    std::string line;
    for (const Piece& piece : pieces_)
        line += piece.kind == Kind::Path ? '"' + piece.text + '"' : piece.text;
    return line;
}

std::vector<std::string> TArgumentString::Arguments() const
{
    std::vector<std::string> arguments;
    for (const Piece& piece : pieces_) {
        // Only literal text is split: " -out png -o " gives three elements, while the path "a
        // b.png" stays one.
        if (piece.kind == Kind::Text) {
            for (std::string& word : sys::SplitArgumentString(piece.text))
                arguments.push_back(std::move(word));
        } else {
            arguments.push_back(piece.text);
        }
    }
    return arguments;
}

namespace {

void AddChoices(TArgumentString& arguments, const TConverterChoices& choices)
{
    if (choices.neverEnlarge)
        arguments.Text(" -noenlarge");
    if (choices.keepDate)
        arguments.Text(" -keepdate");
    if (choices.removeGps)
        arguments.Text(" -nogps");
}

} // namespace

TArgumentString JpegArgumentString(const std::string& outputPath, const std::string& size, const std::string& quality,
                                   const std::string& sourcePath, const TConverterChoices& choices)
{
    TArgumentString arguments;
    arguments.Text(" -out jpeg -o ").Path(outputPath);
    arguments.Text(" -ratio -resize ").Setting(size).Text(" ").Setting(size);
    arguments.Text(" -rtype linear -edetail -q ").Setting(quality);
    AddChoices(arguments, choices);
    arguments.Text(" ").Path(sourcePath);
    return arguments;
}

TArgumentString PngArgumentString(const std::string& outputPath, const std::string& size, const std::string& colours,
                                  const std::string& compressionLevel, const std::string& sourcePath,
                                  const TConverterChoices& choices)
{
    TArgumentString arguments;
    arguments.Text(" -out png -o ").Path(outputPath);
    arguments.Text(" -ratio -resize ").Setting(size).Text(" ").Setting(size);
    arguments.Text(" -rtype linear -edetail -colors ").Setting(colours);
    arguments.Text(" -clevel ").Setting(compressionLevel);
    AddChoices(arguments, choices);
    arguments.Text(" ").Path(sourcePath);
    return arguments;
}

TArgumentString PreviewArgumentString(const std::string& outputPath, const std::string& sourcePath, int pixels)
{
    const std::string size = std::to_string(pixels);
    TArgumentString arguments;
    arguments.Text(" -out jpeg -o ").Path(outputPath);
    // The number has no blanks, so it can sit in literal text: 100 still gives "-resize", "100",
    // "100" as separate arguments.
    arguments.Text(" -ratio -resize " + size + " " + size + " -q 40 -rtype linear ");
    arguments.Text(" ").Path(sourcePath);
    return arguments;
}
