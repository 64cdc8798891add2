/*
 * Checks the picture and options, optionally reduces the colours to a palette, then has libpng
 * write the PNG into a byte vector. EncodePng prepares whatever needs a destructor and hands
 * WriteStep a WriteSession that only points at it. Errors inside libpng leave WriteStep by a long
 * jump, so EncodePng frees the libpng structures afterwards on both paths and turns the outcome
 * into a Status. When it returns an error, the output vector is empty.
 */
#include "imaging/PngEncoder.h"

#include <algorithm>
#include <new>
#include <string>

#include "imaging/CodecGuard.h"
#include "imaging/Limits.h"
#include "imaging/OutOfMemory.h"
#include "imaging/PngErrors.h"
#include "imaging/Quantize.h"
#include "imaging/RunMark.h"

namespace imaging {
namespace {

// Everything libpng touches lives here, as plain data, so that the step
// below can run under RunGuarded.
struct WriteSession {
    PngErrorState errors{};
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<std::uint8_t>* out = nullptr;
    const Metadata* metadata = nullptr;
    int compressionLevel = 6;
    png_uint_32 width = 0, height = 0;
    int colorType = 0;
    int bitDepth = 8;
    png_bytep* rows = nullptr;
    png_color palette[256] = {};
    png_byte alphas[256] = {};
    int paletteSize = 0;
    int alphaCount = 0;
};

// No exception may travel through libpng's C frames, so a failed allocation becomes a return
// value, and the catch block is finished before png_error jumps.
bool AppendNoThrow(std::vector<std::uint8_t>& out, const std::uint8_t* data, std::size_t length) noexcept
{
    try {
        out.insert(out.end(), data, data + length);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void WriteToVector(png_structp png, png_bytep data, std::size_t length)
{
    auto& s = *static_cast<WriteSession*>(png_get_io_ptr(png));
    // png_error does not return; the word "memory" in its text is what IsPngMemoryError later
    // looks for.
    if (!AppendNoThrow(*s.out, data, length))
        png_error(png, "out of memory");
}

// The bytes are already in the vector. A null callback would make libpng fall back to its stdio
// flush, which takes the io pointer for a FILE.
void FlushNothing(png_structp) {}

void WriteStep(void* context)
{
    auto& s = *static_cast<WriteSession*>(context);
    // Both handles go straight into the session, where EncodePng can still reach them after a
    // jump.
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s.errors, PngError, PngWarning);
    if (s.png)
        s.info = png_create_info_struct(s.png);
    if (!s.info)
        return; // out of memory, reported by the caller
    png_structp png = s.png;
    png_infop info = s.info;
    // A metadata block libpng finds dubious (an ICC profile for another
    // colour model, say) is left out rather than failing the picture.
    png_set_benign_errors(png, 1);
    png_set_write_fn(png, &s, WriteToVector, FlushNothing);
    // libpng's own default stops at a million pixels a side; every picture
    // the decoders and the resize accept can be written.
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_set_compression_level(png, s.compressionLevel);
    png_set_IHDR(png, info, s.width, s.height, s.bitDepth, s.colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (s.colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, s.palette, s.paletteSize);
        if (s.alphaCount > 0)
            png_set_tRNS(png, info, s.alphas, s.alphaCount, nullptr);
    }
    const Metadata& metadata = *s.metadata;
    if (!metadata.icc.empty())
        png_set_iCCP(png, info, "ICC Profile", PNG_COMPRESSION_TYPE_BASE, metadata.icc.data(),
                     static_cast<png_uint_32>(metadata.icc.size()));
    if (!metadata.exif.empty())
        png_set_eXIf_1(png, info, static_cast<png_uint_32>(metadata.exif.size()),
                       const_cast<png_bytep>(metadata.exif.data()));
    png_text mark{};
    if (!metadata.runMark.empty()) {
        mark.compression = PNG_TEXT_COMPRESSION_NONE;
        mark.key = const_cast<png_charp>(kRunMarkPngKeyword);
        mark.text = const_cast<png_charp>(metadata.runMark.c_str());
        mark.text_length = metadata.runMark.size();
        png_set_text(png, info, &mark, 1);
    }
    // Writes the chunks that precede the pixels, so the palette, its transparency and the profile
    // have to be set by now.
    png_write_info(png, info);
    if (s.bitDepth < 8)
        png_set_packing(png); // our rows hold one index per byte
    png_write_image(png, s.rows);
    png_write_end(png, nullptr);
}

int TruecolourType(int channels)
{
    switch (channels) {
    case 1:
        return PNG_COLOR_TYPE_GRAY;
    case 2:
        return PNG_COLOR_TYPE_GRAY_ALPHA;
    case 3:
        return PNG_COLOR_TYPE_RGB;
    default:
        return PNG_COLOR_TYPE_RGB_ALPHA;
    }
}

// The smallest PNG palette depth that can index `count` entries.
int PaletteBitDepth(int count) { return count <= 2 ? 1 : count <= 4 ? 2 : count <= 16 ? 4 : 8; }

void SetPalette(WriteSession& s, const IndexedImage& indexed)
{
    s.colorType = PNG_COLOR_TYPE_PALETTE;
    s.paletteSize = static_cast<int>(indexed.palette.size());
    // 5 colours give 4 bits, 17 give 8.
    s.bitDepth = PaletteBitDepth(s.paletteSize);
    // Translucent entries come first, so tRNS can stop after this many and the rest count as
    // opaque: with 40 colours, 3 of them translucent, 3 alphas are written.
    s.alphaCount = indexed.translucentCount;
    for (int i = 0; i < s.paletteSize; ++i) {
        const auto& c = indexed.palette[i];
        s.palette[i] = {c[0], c[1], c[2]};
        s.alphas[i] = c[3];
    }
}

} // namespace

Status EncodePng(const Image& image, const PngOptions& options, const Metadata& metadata,
                 std::vector<std::uint8_t>& out)
{
    out.clear();
    // The rows passed to libpng can point into these pixels, and it reads them without knowing the
    // buffer's size.
    if (image.width < 1 || image.height < 1 || image.channels < 1 || image.channels > 4 ||
        image.pixels.size() < image.stride() * image.height)
        return Status::Error(Failure::PngInvalidToEncode);
    if (options.colors != 0 && (options.colors < 2 || options.colors > 256))
        return Status::Error(Failure::PngColourCount);
    if (options.compressionLevel < 0 || options.compressionLevel > 9)
        return Status::Error(Failure::PngCompressionLevel);

    WriteSession s;
    s.out = &out;
    s.metadata = &metadata;
    s.compressionLevel = options.compressionLevel;
    s.width = static_cast<png_uint_32>(image.width);
    s.height = static_cast<png_uint_32>(image.height);

    // Must outlive the guarded step, because palette row pointers lead into its indices. It and
    // `rows` are declared here since a long jump runs no destructors.
    IndexedImage indexed;
    std::vector<png_bytep> rows;
    if (options.colors != 0) {
        if (Status status = QuantizeImage(image, options.colors, indexed); !status)
            return status;
        SetPalette(s, indexed);
    } else {
        s.colorType = TruecolourType(image.channels);
    }
    try {
        rows.resize(image.height);
    } catch (const std::bad_alloc&) {
        return NotEnoughMemory(image.width, image.height);
    }
    // Palette rows are `width` bytes apart: at width 100, row 2 starts at index 200.
    for (int y = 0; y < image.height; ++y)
        rows[y] = options.colors != 0 ? indexed.indices.data() + std::size_t(y) * image.width
                                      : const_cast<png_bytep>(image.row(y)); // only read
    s.rows = rows.data();

    bool written = RunGuarded(s.errors.jump, WriteStep, &s);
    // Read before the destroy call, which sets both pointers to null.
    bool created = s.info != nullptr;
    png_destroy_write_struct(&s.png, &s.info);
    if (!written || !created) {
        out.clear();
        // `created` is tested first: when creation fails, WriteStep can return normally with no
        // error message stored.
        if (!created || IsPngMemoryError(s.errors))
            return NotEnoughMemory(image.width, image.height);
        return Status::Error(Failure::PngLibrary, {s.errors.message});
    }
    return Status::Ok();
}

} // namespace imaging
