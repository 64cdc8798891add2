#pragma once
#include <string>

// The converter's argument string for a preview of the thumbnail view: the
// source fitted within 100 x 100, as JPEG of quality 40, whatever the
// output's name says.
std::string PreviewArguments(const std::string& outputPath, const std::string& sourcePath);
