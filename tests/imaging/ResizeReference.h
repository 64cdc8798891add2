#pragma once
// Slow, obviously-right references that the fast code is measured against.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "imaging/Image.h"

namespace imaging::test {

// Triangle-filter weights for output sample `i` of an `in` -> `out` resample,
// in double precision: the kernel sits on the output sample's centre mapped
// into the input and is widened by the scale factor when reducing. Weights
// are renormalised where the kernel hangs over an edge.
inline std::vector<double> ExactTriangleWeights(int in, int out, int i, int& first)
{
    const double scale = double(in) / out;
    const double width = std::max(scale, 1.0);
    const double centre = (i + 0.5) * scale;
    first = std::max(0, static_cast<int>(std::floor(centre - width)) - 1);
    const int last = std::min(in - 1, static_cast<int>(std::ceil(centre + width)) + 1);
    std::vector<double> weights;
    double total = 0;
    for (int x = first; x <= last; ++x) {
        const double w = std::max(0.0, 1.0 - std::fabs((x + 0.5 - centre) / width));
        weights.push_back(w);
        total += w;
    }
    for (double& w : weights)
        w /= total;
    return weights;
}

// The picture resized with the exact triangle filter, rounded once at the
// end. Opaque pictures only (no alpha weighting).
inline Image ExactLinearResize(const Image& src, int width, int height)
{
    const int ch = src.channels;
    std::vector<double> horizontal(static_cast<std::size_t>(width) * src.height * ch);
    for (int i = 0; i < width; ++i) {
        int first = 0;
        const std::vector<double> w = ExactTriangleWeights(src.width, width, i, first);
        for (int y = 0; y < src.height; ++y)
            for (int c = 0; c < ch; ++c) {
                double sum = 0;
                for (std::size_t k = 0; k < w.size(); ++k)
                    sum += w[k] * src.row(y)[(first + k) * ch + c];
                horizontal[(static_cast<std::size_t>(y) * width + i) * ch + c] = sum;
            }
    }
    Image out{width, height, ch, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * ch)};
    for (int j = 0; j < height; ++j) {
        int first = 0;
        const std::vector<double> w = ExactTriangleWeights(src.height, height, j, first);
        for (std::size_t x = 0; x < out.stride(); ++x) {
            double sum = 0;
            for (std::size_t k = 0; k < w.size(); ++k)
                sum += w[k] * horizontal[(first + k) * out.stride() + x];
            out.row(j)[x] = static_cast<std::uint8_t>(std::clamp(std::lround(sum), 0L, 255L));
        }
    }
    return out;
}

// Peak signal-to-noise ratio in dB over all samples of two same-sized
// pictures (infinity when they are equal).
inline double Psnr(const Image& a, const Image& b)
{
    double squared = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        const double d = double(a.pixels[i]) - double(b.pixels[i]);
        squared += d * d;
    }
    if (squared == 0)
        return INFINITY;
    return 10.0 * std::log10(255.0 * 255.0 * double(a.pixels.size()) / squared);
}

} // namespace imaging::test
