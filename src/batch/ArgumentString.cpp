#include "batch/ArgumentString.h"

namespace {

// A relative path that begins with "-" would be read as an option: "./" in
// front names the same file.
std::string AsPath(const std::string& path) { return path.starts_with('-') ? "./" + path : path; }

} // namespace

std::string PreviewArgumentString(const std::string& outputPath, const std::string& sourcePath)
{
    return " -out jpeg -o \"" + AsPath(outputPath) + "\" -ratio -resize 100 100 -q 40 -rtype linear  \"" +
        AsPath(sourcePath) + "\"";
}
