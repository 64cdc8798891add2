#include "imaging/Sharpen.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "imaging/OutOfMemory.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Unsharp mask: each colour sample moves away from its 3x3 neighbourhood's
// blur ([1 2 1] x [1 2 1] / 16) by half the difference. Edges repeat the
// outermost pixels; a flat area stays exactly as it was.

namespace imaging {
namespace {

// The sample moved half its difference to the blur, rounded: blur16 is
// sixteen times the blur, so the half difference is (16 s - blur16) / 32.
// Written with shifts and additions only, which vectorise without SSE4.
inline std::uint8_t Sharpened(int sample, int blur16)
{
    const int value = sample + (((sample << 4) - blur16 + 16) >> 5);
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// Vertical sums are at most 4 x 255 and the 3 x 3 blur at most 16 x 255, so
// every step fits signed 16-bit lanes: SSE2 takes eight samples at a time,
// with the same arithmetic as Sharpened, hence the same bytes.
#if defined(__SSE2__)

inline __m128i LoadEight(const std::uint8_t* s)
{
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s)), _mm_setzero_si128());
}
inline __m128i LoadEight(const std::int16_t* s) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)); }

#endif

// [1 2 1] down each column.
void VerticalSums(const std::uint8_t* __restrict above, const std::uint8_t* __restrict here,
                  const std::uint8_t* __restrict below, std::int16_t* __restrict sums, std::size_t n)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= n; i += 8) {
        const __m128i middle = LoadEight(here + i);
        const __m128i sum =
            _mm_add_epi16(_mm_add_epi16(LoadEight(above + i), LoadEight(below + i)), _mm_add_epi16(middle, middle));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + i), sum);
    }
#endif
    for (; i < n; ++i)
        sums[i] = static_cast<std::int16_t>(above[i] + here[i] + here[i] + below[i]);
}

// The samples of [begin, end), whose neighbours lie `step` samples away on
// both sides.
void SharpenSpan(const std::uint8_t* __restrict here, const std::int16_t* __restrict sums, std::size_t step,
                 std::size_t begin, std::size_t end, std::uint8_t* __restrict out)
{
    std::size_t i = begin;
#if defined(__SSE2__)
    const __m128i rounding = _mm_set1_epi16(16);
    for (; i + 8 <= end; i += 8) {
        const __m128i centre = LoadEight(sums + i);
        const __m128i blur16 = _mm_add_epi16(_mm_add_epi16(LoadEight(sums + i - step), LoadEight(sums + i + step)),
                                             _mm_add_epi16(centre, centre));
        const __m128i sample = LoadEight(here + i);
        const __m128i halfDifference =
            _mm_srai_epi16(_mm_add_epi16(_mm_sub_epi16(_mm_slli_epi16(sample, 4), blur16), rounding), 5);
        const __m128i value = _mm_add_epi16(sample, halfDifference);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(value, value));
    }
#endif
    for (; i < end; ++i)
        out[i] = Sharpened(here[i], sums[i - step] + sums[i] + sums[i] + sums[i + step]);
}

} // namespace

Status Sharpen(Image& image)
{
    if (image.width < 1 || image.height < 1 || image.channels < 1 ||
        image.pixels.size() != image.stride() * image.height)
        return Status::Ok();
    const std::size_t channels = static_cast<std::size_t>(image.channels);
    const std::size_t stride = image.stride();

    // Original samples of the rows above and at the current one; the row
    // below is still unchanged in the picture when it is read.
    std::vector<std::uint8_t> above, current;
    std::vector<std::int16_t> vertical; // [1 2 1] down each column, per sample
    try {
        above.assign(image.row(0), image.row(0) + stride);
        current.resize(stride);
        vertical.resize(stride);
    } catch (const std::bad_alloc&) {
        return NotEnoughMemory(image.width, image.height);
    }

    for (int y = 0; y < image.height; ++y) {
        std::uint8_t* row = image.row(y);
        std::memcpy(current.data(), row, stride);
        const std::uint8_t* below = y + 1 < image.height ? image.row(y + 1) : current.data();
        const std::int16_t* v = vertical.data();
        const std::uint8_t* here = current.data();
        VerticalSums(above.data(), here, below, vertical.data(), stride);

        // Inside the row each sample has neighbours one pixel away on both
        // sides; the first and last pixels repeat themselves instead.
        if (stride > 2 * channels)
            SharpenSpan(here, v, channels, channels, stride - channels, row);
        for (std::size_t c = 0; c < channels; ++c) {
            const std::size_t first = c, last = stride - channels + c;
            const std::size_t second = std::min(first + channels, last);
            const std::size_t beforeLast = last >= channels ? last - channels : first;
            row[first] = Sharpened(here[first], 3 * v[first] + v[second]);
            row[last] = Sharpened(here[last], v[beforeLast] + 3 * v[last]);
        }
        if (image.hasAlpha())
            for (std::size_t a = channels - 1; a < stride; a += channels)
                row[a] = here[a];
        above.swap(current);
    }
    return Status::Ok();
}

} // namespace imaging
