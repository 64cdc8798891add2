#pragma once
#include <string>
#include <vector>

#include "conversion/ConverterChoices.h"

// A command line for the converter, kept as the pieces it is built from, so
// that it exists in two forms: the one line of text of the templates
// (Line(), file paths in double quotes) and the argument list the converter
// is really started with (Arguments()). In the list, the template's own
// text is split at its blanks, and every path and every setting is exactly
// one element, whatever it holds: blanks, a double quote, a leading "-" or
// nothing at all. No file name and no typed setting can add an option or a
// file to the command.
class TArgumentString {
public:
    // Literal text of a template.
    TArgumentString& Text(std::string literal);
    // A file path; enclosed in double quotes in the line of text. A
    // relative path that starts with "-" is given as "./-...".
    TArgumentString& Path(std::string path);
    // A setting's text exactly as its control holds it.
    TArgumentString& Setting(std::string text);
    // Literal text of options, put before the last piece (the source path,
    // which ends every command line of the converter).
    TArgumentString& OptionsBeforeSource(std::string literal);

    std::string Line() const;
    std::vector<std::string> Arguments() const;

private:
    enum class Kind { Text, Path, Setting };
    struct Piece {
        Kind kind;
        std::string text;
    };
    std::vector<Piece> pieces_;
};

// The converter's three command lines. The size names the length of the
// longer side; the templates give it twice, as width and height.
TArgumentString JpegArgumentString(const std::string& outputPath, const std::string& size, const std::string& quality,
                                   const std::string& sourcePath, const TConverterChoices& choices = {});
TArgumentString PngArgumentString(const std::string& outputPath, const std::string& size, const std::string& colours,
                                  const std::string& compressionLevel, const std::string& sourcePath,
                                  const TConverterChoices& choices = {});
// The thumbnail view's preview: always JPEG, quality 40, fitted within
// `pixels` x `pixels`: 100, the side of a cell, times the screen's device
// pixel ratio, so that it is drawn sharp.
TArgumentString PreviewArgumentString(const std::string& outputPath, const std::string& sourcePath, int pixels);
