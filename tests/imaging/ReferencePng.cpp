/*
 * Reads a PNG through libpng's simplified API to give the tests a picture to compare with. The
 * file is loaded whole, stripped of its colour-space chunks, and then read in libpng's two steps:
 * the first reports size and format, the second fills a buffer sized from the format chosen in
 * between. Errors from opening or from libpng come back as a Status.
 */
#include "ReferencePng.h"

#include <png.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace imaging::test {
namespace {

constexpr std::size_t kSignatureSize = 8;
constexpr std::size_t kChunkOverhead = 12; // length, type, CRC

// The type is four bytes inside the file with no terminator, hence memcmp rather than a string
// comparison.
bool IsColourSpaceChunk(const std::uint8_t* type)
{
    for (const char* name : {"gAMA", "cHRM", "sRGB", "iCCP"})
        if (std::memcmp(type, name, 4) == 0)
            return true;
    return false;
}

// The same PNG without its colour-space chunks, so that the simplified API
// (which would otherwise convert to sRGB) hands back the stored samples.
// A file whose chunk structure does not add up is returned unchanged for
// libpng to refuse.
std::vector<std::uint8_t> WithoutColourSpace(const std::vector<std::uint8_t>& file)
{
    if (file.size() < kSignatureSize)
        return file;
    std::vector<std::uint8_t> kept(file.begin(), file.begin() + kSignatureSize);
    std::size_t pos = kSignatureSize;
    while (pos < file.size()) {
        if (file.size() - pos < kChunkOverhead)
            return file;
        const std::uint8_t* chunk = file.data() + pos;
        const std::size_t length =
            std::size_t(chunk[0]) << 24 | std::size_t(chunk[1]) << 16 | std::size_t(chunk[2]) << 8 | chunk[3];
        // Comparing with what is left, rather than adding to pos, cannot overflow. A chunk that
        // ends exactly at the end of the file passes.
        if (length > file.size() - pos - kChunkOverhead)
            return file;
        const std::size_t whole = length + kChunkOverhead;
        // Chunks are copied whole, CRC included. Each CRC covers its own chunk alone, so the rest
        // stay valid when one is left out.
        if (!IsColourSpaceChunk(chunk + 4))
            kept.insert(kept.end(), chunk, chunk + whole);
        pos += whole;
    }
    return kept;
}

png_uint_32 FormatFor(png_uint_32 fileFormat, PngLayout layout)
{
    if (layout == PngLayout::Rgba)
        return PNG_FORMAT_RGBA;
    // Dropping the other flags turns a palette into direct colours and 16-bit samples into 8-bit
    // ones.
    return fileFormat & (PNG_FORMAT_FLAG_COLOR | PNG_FORMAT_FLAG_ALPHA);
}

} // namespace

Status ReadReferencePng(const std::filesystem::path& path, PngLayout layout, Image& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Status::Error(Failure::SystemError, {std::to_string(errno)});
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::vector<std::uint8_t> png = WithoutColourSpace(file);

    png_image image;
    // libpng requires the structure to be zeroed and its version set before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
        return Status::Error(Failure::PngLibrary, {path.string() + ": " + image.message});
    // Must come before the sizes below, which are computed from this format.
    image.format = FormatFor(image.format, layout);
    // Tells libpng to take 16-bit samples as sRGB-encoded; otherwise it would assume linear ones
    // and change their values on the way to 8 bits.
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;

    Image result;
    result.width = int(image.width);
    result.height = int(image.height);
    result.channels = int(PNG_IMAGE_SAMPLE_CHANNELS(image.format));
    result.pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, matching the buffer size. No background is
    // needed because alpha is kept, and no colour map because the format has none.
    if (!png_image_finish_read(&image, nullptr, result.pixels.data(), 0, nullptr)) {
        const std::string message = image.message;
        png_image_free(&image);
        return Status::Error(Failure::PngLibrary, {path.string() + ": " + message});
    }
    // Reached on success alone, so a failed read leaves the caller's picture untouched.
    out = std::move(result);
    return Status::Ok();
}

} // namespace imaging::test
