#pragma once
#include <optional>
#include <span>
#include <string>

#include "imaging/Resize.h"
#include "imaging/RunMark.h"
#include "imaging/Status.h"

namespace converter {

enum class OutputFormat { Jpeg, Png };

// One conversion, as asked on the command line. A width of 0 keeps the
// picture's size.
struct Options {
    OutputFormat format = OutputFormat::Jpeg;
    std::string output;
    std::string source;
    bool keepRatio = false;
    bool neverEnlarge = false; // no side of the output exceeds the picture's
    int width = 0;
    int height = 0;
    imaging::Filter filter = imaging::Filter::Linear;
    bool sharpen = false;
    bool keepDate = false;  // the output takes the source's access and modification times
    bool removeGps = false; // no GPS position in the output's metadata
    int quality = 90;
    int colors = 0; // 0: truecolour PNG
    int compressionLevel = 6;
    // -new: the output must be a new file; an existing one is never replaced.
    bool newOutput = false;
    // -mark: what the picture is to say it is (see imaging::RunMark).
    std::optional<imaging::RunMark::Kind> mark;
};

enum class Action { Convert, ShowUsage, ShowVersion, Refuse };

struct ParsedCommandLine {
    Action action = Action::Refuse;
    Options options;
    imaging::Status error = imaging::Status::Ok(); // naming the faulty argument, for Refuse
};

// Reads the arguments that follow the program name. Options come in any
// order, each element as it is; the last element is the source path.
ParsedCommandLine ParseCommandLine(std::span<const std::string> arguments);

// The text printed by -h.
const char* UsageText();

} // namespace converter
