#pragma once
#include <filesystem>

#include "imaging/Image.h"
#include "imaging/Status.h"

namespace imaging::test {

enum class PngLayout {
    Rgba,    // always 4 channels
    Natural, // the file's own: grey, grey + alpha, RGB or RGBA (a palette
             // gives RGB, or RGBA when it has transparency)
};

// Reads a PNG file as 8-bit samples for comparing decoded pictures with
// reference files. The samples are those stored in the file: colour-space
// chunks (gAMA, cHRM, sRGB, iCCP) are ignored rather than applied, and
// 16-bit samples are scaled to 8 bits.
Status ReadReferencePng(const std::filesystem::path& path, PngLayout layout, Image& out);

} // namespace imaging::test
