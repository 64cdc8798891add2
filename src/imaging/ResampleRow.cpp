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
// loads eight samples, so the last taps, whose load would pass the end of
// the row, go through the portable sums.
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
        for (; k + 1 < n && start + 3 * std::size_t(k) + 8 <= inSamples; k += 2, s += 6) {
            const __m128i samples = LoadEight(s);
            const __m128i pairs = _mm_unpacklo_epi16(samples, _mm_srli_si128(samples, 6));
            const int both = int(std::uint16_t(w[k])) | int(std::uint32_t(std::uint16_t(w[k + 1])) << 16);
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

} // namespace

void FilterAcross(const std::uint8_t* in, std::uint8_t* out, const AxisWeights& axis, int outWidth, int channels,
                  Scaling scaling)
{
    const int done = VectorAcross(in, axis.inSize * std::size_t(channels), out, axis, outWidth, channels, scaling);
    PortableAcross(in, out, axis, done, outWidth, channels, scaling);
}

void FilterAcross(const std::uint8_t* in, std::uint16_t* out, const AxisWeights& axis, int outWidth, int channels,
                  Scaling scaling)
{
    const int done = VectorAcross(in, axis.inSize * std::size_t(channels), out, axis, outWidth, channels, scaling);
    PortableAcross(in, out, axis, done, outWidth, channels, scaling);
}

void FilterAcross(const std::uint16_t* in, std::uint8_t* out, const AxisWeights& axis, int outWidth, int channels,
                  Scaling scaling)
{
    const int done = VectorAcross(in, axis.inSize * std::size_t(channels), out, axis, outWidth, channels, scaling);
    PortableAcross(in, out, axis, done, outWidth, channels, scaling);
}

void FilterAcross(const std::uint16_t* in, std::uint16_t* out, const AxisWeights& axis, int outWidth, int channels,
                  Scaling scaling)
{
    // Premultiplied samples reach 65025, beyond the signed 16-bit lanes.
    PortableAcross(in, out, axis, 0, outWidth, channels, scaling);
}

// The rows are summed in blocks of a fixed number of samples: a loop of
// known length over consecutive samples, which the compiler vectorises.
template <typename In, typename Out>
void FilterDown(const In* const* rows, const std::int16_t* weights, int taps, std::size_t length, Scaling scaling,
                Out* out)
{
    constexpr std::size_t kBlock = 16;
    for (std::size_t x = 0; x < length; x += kBlock) {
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

template void FilterDown(const std::uint8_t* const*, const std::int16_t*, int, std::size_t, Scaling, std::uint8_t*);
template void FilterDown(const std::uint8_t* const*, const std::int16_t*, int, std::size_t, Scaling, std::uint16_t*);
template void FilterDown(const std::uint16_t* const*, const std::int16_t*, int, std::size_t, Scaling, std::uint8_t*);
template void FilterDown(const std::uint16_t* const*, const std::int16_t*, int, std::size_t, Scaling, std::uint16_t*);

} // namespace imaging
