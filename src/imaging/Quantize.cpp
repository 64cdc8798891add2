#include "imaging/Quantize.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <numeric>
#include <string>

#include <libimagequant.h>
#include <omp.h>

#include "imaging/OutOfMemory.h"

namespace imaging {
namespace {

struct AttrDeleter {
    void operator()(liq_attr* p) const { liq_attr_destroy(p); }
};
struct ImageDeleter {
    void operator()(liq_image* p) const { liq_image_destroy(p); }
};
struct ResultDeleter {
    void operator()(liq_result* p) const { liq_result_destroy(p); }
};

// Hands libimagequant the picture one RGBA row at a time, so pictures
// without alpha or colour need no full-size RGBA copy.
void RowAsRgba(liq_color out[], int y, int width, void* context)
{
    const Image& image = *static_cast<const Image*>(context);
    const std::uint8_t* in = image.row(y);
    for (int x = 0; x < width; ++x, in += image.channels) {
        switch (image.channels) {
        case 1:
            out[x] = {in[0], in[0], in[0], 255};
            break;
        case 2:
            out[x] = {in[0], in[0], in[0], in[1]};
            break;
        case 3:
            out[x] = {in[0], in[1], in[2], 255};
            break;
        default:
            out[x] = {in[0], in[1], in[2], in[3]};
            break;
        }
    }
}

Status QuantizeError(const Image& image, Failure what, liq_error error)
{
    if (error == LIQ_OUT_OF_MEMORY)
        return NotEnoughMemory(image.width, image.height);
    return Status::Error(what, {std::to_string(int(error))});
}

// Puts the translucent entries first and renumbers the pixels to match.
void OrderTranslucentFirst(IndexedImage& out)
{
    std::vector<int> order(out.palette.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_partition(order.begin(), order.end(), [&](int i) { return out.palette[i][3] < 255; });
    std::array<std::uint8_t, 256> newIndex{};
    std::vector<std::array<std::uint8_t, 4>> palette(out.palette.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        newIndex[order[i]] = static_cast<std::uint8_t>(i);
        palette[i] = out.palette[order[i]];
    }
    out.palette = std::move(palette);
    out.translucentCount =
        static_cast<int>(std::count_if(out.palette.begin(), out.palette.end(), [](auto& c) { return c[3] < 255; }));
    for (std::uint8_t& index : out.indices)
        index = newIndex[index];
}

// libimagequant parallelises with OpenMP. For the small pictures a palette
// is made of, threads cost more than they bring, and idle OpenMP threads
// spin on every core while the rest of the run goes on. The thread count is
// a setting of the calling thread, so it is put back afterwards.
class OneOpenMpThread {
public:
    OneOpenMpThread() : previous_(omp_get_max_threads()) { omp_set_num_threads(1); }
    ~OneOpenMpThread() { omp_set_num_threads(previous_); }
    OneOpenMpThread(const OneOpenMpThread&) = delete;
    OneOpenMpThread& operator=(const OneOpenMpThread&) = delete;

private:
    int previous_;
};

// libimagequant does not survive every failed allocation (it may free a
// pointer it never got), so the room it needs is tried first: its tables
// take about 20 MB, then a few bytes per pixel (measured); this asks for
// more than that.
bool RoomForQuantizer(const Image& image) noexcept
{
    const std::size_t bytes = (std::size_t(32) << 20) + std::size_t(image.width) * std::size_t(image.height) * 8;
    void* volatile probe = std::malloc(bytes); // volatile: the pair is not optimised away
    if (!probe)
        return false;
    std::free(probe);
    return true;
}

} // namespace

Status QuantizeImage(const Image& image, int colors, IndexedImage& out)
{
    out = IndexedImage{};
    if (colors < 2 || colors > 256)
        return Status::Error(Failure::PaletteColourCount);
    if (!RoomForQuantizer(image))
        return NotEnoughMemory(image.width, image.height);
    std::unique_ptr<liq_attr, AttrDeleter> attr(liq_attr_create());
    if (!attr)
        return NotEnoughMemory(image.width, image.height);
    // Speed 7 of 10 costs about a decibel against the default and saves a
    // fifth of a thumbnail run; from 8 on, alpha loses precision.
    liq_set_speed(attr.get(), 7);
    const OneOpenMpThread oneThread;
    if (liq_error e = liq_set_max_colors(attr.get(), colors); e != LIQ_OK)
        return QuantizeError(image, Failure::PaletteCountFailed, e);
    std::unique_ptr<liq_image, ImageDeleter> input(
        liq_image_create_custom(attr.get(), RowAsRgba, const_cast<Image*>(&image), image.width, image.height, 0));
    if (!input)
        return Status::Error(Failure::PaletteInvalidPicture);
    liq_result* rawResult = nullptr;
    if (liq_error e = liq_image_quantize(input.get(), attr.get(), &rawResult); e != LIQ_OK)
        return QuantizeError(image, Failure::PaletteQuantiseFailed, e);
    std::unique_ptr<liq_result, ResultDeleter> result(rawResult);
    liq_set_dithering_level(result.get(), 1.0f);

    try {
        out.width = image.width;
        out.height = image.height;
        out.indices.resize(static_cast<std::size_t>(image.width) * image.height);
    } catch (const std::bad_alloc&) {
        return NotEnoughMemory(image.width, image.height);
    }
    if (liq_error e = liq_write_remapped_image(result.get(), input.get(), out.indices.data(), out.indices.size());
        e != LIQ_OK)
        return QuantizeError(image, Failure::PaletteRemapFailed, e);
    // The palette is final only after remapping.
    const liq_palette* palette = liq_get_palette(result.get());
    for (unsigned i = 0; i < palette->count; ++i) {
        const liq_color& c = palette->entries[i];
        out.palette.push_back({c.r, c.g, c.b, c.a});
    }
    OrderTranslucentFirst(out);
    return Status::Ok();
}

} // namespace imaging
