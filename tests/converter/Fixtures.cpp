/*
 * Builds picture files in memory, as JPEG, PNG or TGA bytes, for tests to write out, and decodes
 * finished files back into pictures. An encoder that fails throws, while a failed decode only
 * marks the running test as failed.
 */
#include "Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "../imaging/TestPictures.h"
#include "imaging/ImageReader.h"
#include "imaging/JpegEncoder.h"
#include "imaging/PngEncoder.h"

namespace converter::test {

Bytes JpegFixture(int width, int height, int orientation, imaging::Metadata metadata)
{
    // Orientation 0 keeps the EXIF the caller put in the metadata; another value replaces it.
    if (orientation != 0)
        metadata.exif = ExifWithOrientation(orientation);
    Bytes out;
    const imaging::Status status = imaging::EncodeJpeg(imaging::test::Textured(width, height), 90, metadata, out);
    if (!status)
        throw std::runtime_error("cannot encode the JPEG fixture: " + status.message());
    return out;
}

Bytes PngFixture(const imaging::Image& image)
{
    Bytes out;
    const imaging::Status status = imaging::EncodePng(image, {}, {}, out);
    if (!status)
        throw std::runtime_error("cannot encode the PNG fixture: " + status.message());
    return out;
}

Bytes TgaFixture(const imaging::Image& rgb)
{
    const auto lo = [](int v) { return std::uint8_t(v & 0xFF); };
    const auto hi = [](int v) { return std::uint8_t(v >> 8); };
    // Width and height are stored low byte first: 3000 is 0x0BB8, so 0xB8 and then 0x0B.
    Bytes out = {0,  0,   2, 0, 0, 0, 0, 0, 0, 0, 0, 0, lo(rgb.width), hi(rgb.width), lo(rgb.height), hi(rgb.height),
                 24, 0x20};
    for (std::size_t i = 0; i < rgb.pixels.size(); i += 3)
        out.insert(out.end(), {rgb.pixels[i + 2], rgb.pixels[i + 1], rgb.pixels[i]}); // stored BGR
    return out;
}

imaging::Decoded DecodeFile(const std::string& path)
{
    imaging::Decoded decoded;
    const imaging::Status status = imaging::DecodeImage(ReadBytes(path), {}, decoded);
    // Not fatal: after a failure the caller still gets the result, perhaps unfilled.
    EXPECT_TRUE(status.ok()) << path << ": " << status.message();
    return decoded;
}

} // namespace converter::test
