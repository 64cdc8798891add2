/*
 * Joins fixed options and two quoted paths, output first, source last.
 */
#include "batch/ArgumentTemplates.h"

std::string PreviewArguments(const std::string& outputPath, const std::string& sourcePath)
{
    return " -out jpeg -o \"" + outputPath + "\" -ratio -resize 100 100 -q 40 -rtype linear  \"" + sourcePath + "\"";
}
