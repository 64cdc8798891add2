#pragma once
// Files the converter tests write and read back.
#include <cstdint>
#include <string>
#include <vector>

#include "../imaging/CodecTestSupport.h"
#include "imaging/Decoded.h"
#include "imaging/Image.h"
#include "support/FileMode.h"
#include "support/FolderNames.h"
#include "support/TextFile.h"

namespace converter::test {

using imaging::test::ExifWithOrientation;
using testing_support::Bytes;
using testing_support::ModeOf;
using testing_support::NamesIn;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

// A textured JPEG stored as width x height, with an EXIF block giving
// `orientation` (none when 0) and the other metadata given.
Bytes JpegFixture(int width, int height, int orientation = 0, imaging::Metadata metadata = {});
Bytes PngFixture(const imaging::Image& image);
// An uncompressed 24-bit TGA with the origin at the top left.
Bytes TgaFixture(const imaging::Image& rgb);

// The whole picture in a file, decoded at full size (the test fails when it
// cannot be decoded).
imaging::Decoded DecodeFile(const std::string& path);

} // namespace converter::test
