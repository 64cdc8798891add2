#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "imaging/Image.h"
#include "support/TextFile.h"

// Helpers shared by the codec tests: corpus files, synthetic pictures and
// hand-made EXIF blocks.
namespace imaging::test {

using testing_support::ReadBytes;

// The files of corpus/<kind>/<format> (kind "valid" or "bad"), sorted; empty
// when the corpus is absent (the caller skips).
std::vector<std::filesystem::path> CorpusFiles(const std::string& kind, const std::string& format);

// A width x height picture with `channels` channels whose samples vary
// smoothly across it (a photo-like gradient, alpha included).
Image Gradient(int width, int height, int channels);

// A minimal EXIF TIFF structure: IFD0 with an ImageDescription entry, then
// the orientation tag holding `orientation` (stored as given, even if not
// 1..8), in the chosen byte order.
std::vector<std::uint8_t> ExifWithOrientation(int orientation, bool bigEndian = false);

// A small, well-formed ICC profile declaring the data colour space `space`
// ("RGB ", "GRAY", "CMYK"): a display profile header, the media white point
// and a private tag of varied bytes (libpng's reader refuses an iCCP chunk
// that compresses to almost nothing as "too short").
std::vector<std::uint8_t> SmallIccProfile(const char* space);

// Largest absolute difference between two pictures of the same layout.
int MaxDifference(const Image& a, const Image& b);

} // namespace imaging::test
