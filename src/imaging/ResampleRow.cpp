#include "imaging/ResampleRow.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace imaging {
namespace {

// The portable filter across a row: one sum per channel, spelt out so that
// they stay in registers. It starts at output pixel `from`.
template <int Channels, typename In, typename Out>
void PortableAcross(const In* in, Out* out, const AxisWeights& axis, int from, int outWidth, Scaling scaling)
{
    out += static_cast<std::size_t>(from) * Channels;
    for (int i = from; i < outWidth; ++i, out += Channels) {
        const In* s = in + static_cast<std::size_t>(axis.first[i]) * Channels;
        const std::int16_t* w = axis.of(i);
        int s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        for (int k = 0, n = axis.count[i]; k < n; ++k, s += Channels) {
            const int weight = w[k];
            s0 += s[0] * weight;
            if constexpr (Channels > 1)
                s1 += s[1] * weight;
            if constexpr (Channels > 2)
                s2 += s[2] * weight;
            if constexpr (Channels > 3)
                s3 += s[3] * weight;
        }
        out[0] = scaling.template operator()<Out>(s0);
        if constexpr (Channels > 1)
            out[1] = scaling.template operator()<Out>(s1);
        if constexpr (Channels > 2)
            out[2] = scaling.template operator()<Out>(s2);
        if constexpr (Channels > 3)
            out[3] = scaling.template operator()<Out>(s3);
    }
}

template <typename In, typename Out>
void PortableAcross(const In* in, Out* out, const AxisWeights& axis, int from, int outWidth, int channels,
                    Scaling scaling)
{
    switch (channels) {
    case 1:
        PortableAcross<1>(in, out, axis, from, outWidth, scaling);
        break;
    case 2:
        PortableAcross<2>(in, out, axis, from, outWidth, scaling);
        break;
    case 3:
        PortableAcross<3>(in, out, axis, from, outWidth, scaling);
        break;
    default:
        PortableAcross<4>(in, out, axis, from, outWidth, scaling);
        break;
    }
}

#if defined(__SSE2__)

// Eight samples from `s` as signed 16-bit lanes.
inline __m128i LoadEight(const std::uint8_t* s)
{
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s)), _mm_setzero_si128());
}
inline __m128i LoadEight(const std::uint16_t* s) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)); }

// RGB: two taps per step. The samples of two neighbouring pixels are paired
// channel by channel (r0 r1 g0 g1 b0 b1) and multiplied by the two weights
// with one multiply-add, which leaves one 32-bit sum per channel. A step
// loads eight samples, so the taps whose load would pass the end of the row
// go through the portable sums.
template <typename In, typename Out>
int AcrossRgb(const In* in, std::size_t inSamples, Out* out, const AxisWeights& axis, int outWidth, Scaling scaling)
{
    const __m128i firstThree = _mm_set_epi32(0, -1, -1, -1);
    for (int i = 0; i < outWidth; ++i, out += 3) {
        const std::size_t start = static_cast<std::size_t>(axis.first[i]) * 3;
        const In* s = in + start;
        const std::int16_t* w = axis.of(i);
        const int n = axis.count[i];
        __m128i sum = _mm_setzero_si128();
        int k = 0;
        for (; k < n && start + 3 * std::size_t(k) + 8 <= inSamples; k += 2, s += 6) {
            const __m128i samples = LoadEight(s);
            const __m128i pairs = _mm_unpacklo_epi16(samples, _mm_srli_si128(samples, 6));
            const int second = k + 1 < n ? w[k + 1] : 0; // an odd last tap pairs with nothing
            const int both = int(std::uint16_t(w[k])) | int(std::uint32_t(std::uint16_t(second)) << 16);
            sum = _mm_add_epi32(sum, _mm_madd_epi16(pairs, _mm_and_si128(_mm_set1_epi32(both), firstThree)));
        }
        alignas(16) int sums[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(sums), sum);
        for (; k < n; ++k, s += 3) {
            sums[0] += s[0] * w[k];
            sums[1] += s[1] * w[k];
            sums[2] += s[2] * w[k];
        }
        out[0] = scaling.template operator()<Out>(sums[0]);
        out[1] = scaling.template operator()<Out>(sums[1]);
        out[2] = scaling.template operator()<Out>(sums[2]);
    }
    return outWidth;
}

// Grey: eight taps per step, one multiply-add each, summed across at the end.
template <typename In, typename Out>
int AcrossGrey(const In* in, std::size_t inSamples, Out* out, const AxisWeights& axis, int outWidth, Scaling scaling)
{
    for (int i = 0; i < outWidth; ++i) {
        const std::size_t start = static_cast<std::size_t>(axis.first[i]);
        const In* s = in + start;
        const std::int16_t* w = axis.of(i);
        const int n = axis.count[i];
        __m128i sum = _mm_setzero_si128();
        int k = 0;
        for (; k + 8 <= n && start + std::size_t(k) + 8 <= inSamples; k += 8)
            sum = _mm_add_epi32(
                sum, _mm_madd_epi16(LoadEight(s + k), _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + k))));
        sum = _mm_add_epi32(sum, _mm_srli_si128(sum, 8));
        sum = _mm_add_epi32(sum, _mm_srli_si128(sum, 4));
        int total = _mm_cvtsi128_si32(sum);
        for (; k < n; ++k)
            total += s[k] * w[k];
        out[i] = scaling.template operator()<Out>(total);
    }
    return outWidth;
}

// The pixels done by the vectorised filters (all of them, or none).
template <typename In, typename Out>
int VectorAcross(const In* in, std::size_t inSamples, Out* out, const AxisWeights& axis, int outWidth, int channels,
                 Scaling scaling)
{
    if (channels == 3)
        return AcrossRgb(in, inSamples, out, axis, outWidth, scaling);
    if (channels == 1)
        return AcrossGrey(in, inSamples, out, axis, outWidth, scaling);
    return 0;
}

#else

template <typename In, typename Out>
int VectorAcross(const In*, std::size_t, Out*, const AxisWeights&, int, int, Scaling)
{
    return 0;
}

#endif

// The portable filter down the rows, from sample `from` on: blocks of a
// fixed number of samples, a loop of known length over consecutive samples
// that the compiler vectorises as far as the target allows.
template <typename In, typename Out>
void PortableDown(const In* const* rows, const std::int16_t* weights, int taps, std::size_t from, std::size_t length,
                  Scaling scaling, Out* out)
{
    constexpr std::size_t kBlock = 16;
    for (std::size_t x = from; x < length; x += kBlock) {
        const std::size_t count = std::min(kBlock, length - x);
        int sum[kBlock] = {};
        for (int k = 0; k < taps; ++k) {
            const In* __restrict row = rows[k] + x;
            const int weight = weights[k];
            if (count == kBlock)
                for (std::size_t i = 0; i < kBlock; ++i)
                    sum[i] += row[i] * weight;
            else
                for (std::size_t i = 0; i < count; ++i)
                    sum[i] += row[i] * weight;
        }
        for (std::size_t i = 0; i < count; ++i)
            out[x + i] = scaling.template operator()<Out>(sum[i]);
    }
}

#if defined(__SSE2__)

// Sixteen samples from `s` as two vectors of eight signed 16-bit lanes.
inline void LoadSixteen(const std::uint8_t* s, __m128i& low, __m128i& high)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    low = _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
    high = _mm_unpackhi_epi8(bytes, _mm_setzero_si128());
}
inline void LoadSixteen(const std::uint16_t* s, __m128i& low, __m128i& high)
{
    low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 8));
}

inline __m128i Shifted(__m128i sum, Scaling scaling)
{
    return _mm_sra_epi32(_mm_add_epi32(sum, _mm_set1_epi32(1 << (scaling.shift - 1))),
                         _mm_cvtsi32_si128(scaling.shift));
}

// Sixteen sums, shifted, clamped to 0..max (the saturating packs do it for
// 8 bits) and stored.
inline void StoreSixteen(const __m128i (&sums)[4], Scaling scaling, std::uint8_t* out)
{
    const __m128i low = _mm_packs_epi32(Shifted(sums[0], scaling), Shifted(sums[1], scaling));
    const __m128i high = _mm_packs_epi32(Shifted(sums[2], scaling), Shifted(sums[3], scaling));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(low, high));
}
inline void StoreSixteen(const __m128i (&sums)[4], Scaling scaling, std::uint16_t* out)
{
    const __m128i zero = _mm_setzero_si128(), max = _mm_set1_epi16(static_cast<short>(scaling.max));
    const __m128i low = _mm_packs_epi32(Shifted(sums[0], scaling), Shifted(sums[1], scaling));
    const __m128i high = _mm_packs_epi32(Shifted(sums[2], scaling), Shifted(sums[3], scaling));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_min_epi16(_mm_max_epi16(low, zero), max));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_min_epi16(_mm_max_epi16(high, zero), max));
}

// Two rows per step: their samples paired place by place and multiplied by
// the two weights with one multiply-add, sixteen samples at a time. Returns
// how many samples it did.
template <typename In, typename Out>
std::size_t VectorDown(const In* const* rows, const std::int16_t* weights, int taps, std::size_t length,
                       Scaling scaling, Out* out)
{
    std::size_t x = 0;
    for (; x + 16 <= length; x += 16) {
        __m128i sums[4] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
        for (int k = 0; k < taps; k += 2) {
            __m128i aLow, aHigh, bLow = _mm_setzero_si128(), bHigh = _mm_setzero_si128();
            LoadSixteen(rows[k] + x, aLow, aHigh);
            int pair = int(std::uint16_t(weights[k]));
            if (k + 1 < taps) {
                LoadSixteen(rows[k + 1] + x, bLow, bHigh);
                pair |= int(std::uint32_t(std::uint16_t(weights[k + 1])) << 16);
            }
            const __m128i both = _mm_set1_epi32(pair);
            sums[0] = _mm_add_epi32(sums[0], _mm_madd_epi16(_mm_unpacklo_epi16(aLow, bLow), both));
            sums[1] = _mm_add_epi32(sums[1], _mm_madd_epi16(_mm_unpackhi_epi16(aLow, bLow), both));
            sums[2] = _mm_add_epi32(sums[2], _mm_madd_epi16(_mm_unpacklo_epi16(aHigh, bHigh), both));
            sums[3] = _mm_add_epi32(sums[3], _mm_madd_epi16(_mm_unpackhi_epi16(aHigh, bHigh), both));
        }
        StoreSixteen(sums, scaling, out + x);
    }
    return x;
}

#else

template <typename In, typename Out>
std::size_t VectorDown(const In* const*, const std::int16_t*, int, std::size_t, Scaling, Out*)
{
    return 0;
}

#endif

// The vectorised filters where they apply, the portable ones for the rest.
template <typename In, typename Out>
void Across(const In* in, Out* out, const AxisWeights& axis, int outWidth, int channels, Scaling scaling)
{
    const int done = VectorAcross(in, axis.inSize * std::size_t(channels), out, axis, outWidth, channels, scaling);
    PortableAcross(in, out, axis, done, outWidth, channels, scaling);
}

template <typename In, typename Out>
void Down(const In* const* rows, const std::int16_t* weights, int taps, std::size_t length, Scaling scaling, Out* out)
{
    const std::size_t done = VectorDown(rows, weights, taps, length, scaling, out);
    PortableDown(rows, weights, taps, done, length, scaling, out);
}

} // namespace

void FilterAcross(const std::uint8_t* in, std::uint8_t* out, const AxisWeights& axis, int outWidth, int channels,
                  Scaling scaling)
{
    Across(in, out, axis, outWidth, channels, scaling);
}

void FilterAcross(const std::uint8_t* in, std::uint16_t* out, const AxisWeights& axis, int outWidth, int channels,
                  Scaling scaling)
{
    Across(in, out, axis, outWidth, channels, scaling);
}

void FilterAcross(const std::uint16_t* in, std::uint8_t* out, const AxisWeights& axis, int outWidth, int channels,
                  Scaling scaling)
{
    Across(in, out, axis, outWidth, channels, scaling);
}

void FilterAcross(const std::uint16_t* in, std::uint16_t* out, const AxisWeights& axis, int outWidth, int channels,
                  Scaling scaling)
{
    // Premultiplied samples reach 65025, beyond the signed 16-bit lanes.
    PortableAcross(in, out, axis, 0, outWidth, channels, scaling);
}

void FilterDown(const std::uint8_t* const* rows, const std::int16_t* weights, int taps, std::size_t length,
                Scaling scaling, std::uint8_t* out)
{
    Down(rows, weights, taps, length, scaling, out);
}

void FilterDown(const std::uint8_t* const* rows, const std::int16_t* weights, int taps, std::size_t length,
                Scaling scaling, std::uint16_t* out)
{
    Down(rows, weights, taps, length, scaling, out);
}

void FilterDown(const std::uint16_t* const* rows, const std::int16_t* weights, int taps, std::size_t length,
                Scaling scaling, std::uint8_t* out)
{
    Down(rows, weights, taps, length, scaling, out);
}

void FilterDown(const std::uint16_t* const* rows, const std::int16_t* weights, int taps, std::size_t length,
                Scaling scaling, std::uint16_t* out)
{
    PortableDown(rows, weights, taps, 0, length, scaling, out);
}

} // namespace imaging
