#pragma once
#include <string>

// The converter's argument string for a preview of the thumbnail view:
// always JPEG, 100 pixels, quality 40, whatever the output's name says.
std::string PreviewArgumentString(const std::string& outputPath, const std::string& sourcePath);
