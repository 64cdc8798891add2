#include "imaging/PngDecoder.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "imaging/BigEndian.h"
#include "imaging/CodecGuard.h"
#include "imaging/DecodeAllocation.h"
#include "imaging/Limits.h"
#include "imaging/OutOfMemory.h"
#include "imaging/PngErrors.h"

namespace imaging {
namespace {

// Ancillary chunks may not make libpng allocate more than this (an ICC
// profile is rarely above a few hundred kilobytes), nor be kept in larger
// numbers.
constexpr png_alloc_size_t kMaxChunkBytes = 16 << 20;
constexpr png_uint_32 kMaxCachedChunks = 128;

constexpr png_byte kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr png_byte kKeptChunks[] = "iCCP\0eXIf"; // each name NUL-terminated

// Everything libpng touches lives here, as plain data, so that the steps
// below can run under RunGuarded.
struct ReadSession {
    PngErrorState errors{};
    png_structp png = nullptr;
    png_infop info = nullptr;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
    png_bytep* rows = nullptr;
    png_uint_32 width = 0, height = 0;
    int channels = 0;
    std::size_t rowBytes = 0;
};

void ReadFromMemory(png_structp png, png_bytep into, std::size_t length)
{
    auto& s = *static_cast<ReadSession*>(png_get_io_ptr(png));
    if (length > s.size - s.position)
        png_error(png, "truncated file");
    std::memcpy(into, s.data + s.position, length);
    s.position += length;
}

void ReadHeaderStep(void* context)
{
    auto& s = *static_cast<ReadSession*>(context);
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s.errors, PngError, PngWarning);
    if (s.png)
        s.info = png_create_info_struct(s.png);
    if (!s.info)
        return; // out of memory, reported by the caller
    png_set_read_fn(s.png, &s, ReadFromMemory);
    png_set_user_limits(s.png, kMaxSide, kMaxSide);
    png_set_chunk_malloc_max(s.png, kMaxChunkBytes);
    png_set_chunk_cache_max(s.png, kMaxCachedChunks);
    png_set_crc_action(s.png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    png_set_keep_unknown_chunks(s.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_keep_unknown_chunks(s.png, PNG_HANDLE_CHUNK_AS_DEFAULT, kKeptChunks, 2);
    png_read_info(s.png, s.info);
}

// Asks libpng for 8 bits per channel: palettes expanded, tRNS turned into
// an alpha channel, low-depth grey widened, 16-bit values rounded to 8.
void SetTransformsStep(void* context)
{
    auto& s = *static_cast<ReadSession*>(context);
    png_structp png = s.png;
    int colorType = png_get_color_type(png, s.info);
    int bitDepth = png_get_bit_depth(png, s.info);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, s.info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (bitDepth == 16)
        png_set_scale_16(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, s.info);
    s.width = png_get_image_width(png, s.info);
    s.height = png_get_image_height(png, s.info);
    s.channels = png_get_channels(png, s.info);
    s.rowBytes = png_get_rowbytes(png, s.info);
}

void ReadImageStep(void* context)
{
    auto& s = *static_cast<ReadSession*>(context);
    png_read_image(s.png, s.rows);
    png_read_end(s.png, nullptr); // checks the remaining chunks up to IEND
}

Status Failure(const ReadSession& s)
{
    if (IsPngMemoryError(s.errors))
        return NotEnoughMemory(s.width, s.height);
    return Status::Error(Failure::PngLibrary, {s.errors.message});
}

void CollectMetadata(const ReadSession& s, Metadata& metadata)
{
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 profileLength = 0;
    if (png_get_iCCP(s.png, s.info, &name, &compression, &profile, &profileLength))
        metadata.icc.assign(profile, profile + profileLength);
    png_bytep exif = nullptr;
    png_uint_32 exifLength = 0;
    if (png_get_eXIf_1(s.png, s.info, &exifLength, &exif))
        metadata.exif.assign(exif, exif + exifLength);
}

// A few bytes of compressed data can claim a gigabyte of pixels. Deflate
// cannot expand data more than about 1032-fold, so the bytes left in the
// file after the header bound the rows it can hold; a picture larger than
// that is refused before its buffer is allocated.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

Status CheckRoomForData(const ReadSession& s)
{
    const std::uint64_t storedBytes = std::uint64_t(png_get_rowbytes(s.png, s.info)) * s.height;
    const std::uint64_t left = s.size - s.position;
    if (storedBytes <= left * kMaxDeflateRatio)
        return Status::Ok();
    return Status::Error(Failure::PngTooShort,
                         {std::to_string(left), std::to_string(s.width), std::to_string(s.height)});
}

Status Decode(ReadSession& s, Decoded& out)
{
    // IHDR must come first: its size fields sit right after the signature
    // and the chunk's length and name. Checking them here gives a clearer
    // message than libpng's own limit ("Invalid IHDR data").
    constexpr std::size_t kWidthAt = 16, kHeightAt = 20;
    if (s.size >= kHeightAt + 4 && std::memcmp(s.data + 12, "IHDR", 4) == 0) {
        s.width = BigEndian32(s.data + kWidthAt);
        s.height = BigEndian32(s.data + kHeightAt);
        if (Status size = CheckDecodeSize("PNG", s.width, s.height); !size)
            return size;
    }
    if (!RunGuarded(s.errors.jump, ReadHeaderStep, &s))
        return Failure(s);
    if (!s.info)
        return NotEnoughMemory(s.width, s.height);
    s.width = png_get_image_width(s.png, s.info);
    s.height = png_get_image_height(s.png, s.info);
    if (Status size = CheckDecodeSize("PNG", s.width, s.height); !size)
        return size;
    if (Status room = CheckRoomForData(s); !room)
        return room;
    if (!RunGuarded(s.errors.jump, SetTransformsStep, &s))
        return Failure(s);

    Image& image = out.image;
    image.width = int(s.width);
    image.height = int(s.height);
    image.channels = s.channels;
    if (s.channels < 1 || s.channels > 4 || s.rowBytes != image.stride())
        return Status::Error(Failure::PngPixelLayout);
    std::vector<std::uint8_t*> rows;
    if (!AllocateRows(image, rows))
        return NotEnoughMemory(image.width, image.height);
    s.rows = rows.data();
    if (!RunGuarded(s.errors.jump, ReadImageStep, &s))
        return Failure(s);
    CollectMetadata(s, out.metadata);
    return Status::Ok();
}

} // namespace

bool LooksLikePng(std::span<const std::uint8_t> data)
{
    return data.size() >= sizeof kSignature && std::memcmp(data.data(), kSignature, sizeof kSignature) == 0;
}

Status DecodePng(std::span<const std::uint8_t> data, Decoded& out)
{
    out = Decoded{};
    ReadSession session;
    session.data = data.data();
    session.size = data.size();
    Status status = Status::Ok();
    try {
        status = Decode(session, out);
    } catch (const std::bad_alloc&) { // the metadata's copies
        status = NotEnoughMemory(session.width, session.height);
    }
    png_destroy_read_struct(&session.png, &session.info, nullptr);
    if (!status)
        out = Decoded{};
    return status;
}

} // namespace imaging
