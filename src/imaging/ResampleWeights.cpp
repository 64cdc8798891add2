#include "imaging/ResampleWeights.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace imaging {
namespace {

struct Kernel {
    double support; // half-width, in input samples at scale 1
    double (*at)(double x);
};

// Half weight exactly on the edges keeps the box symmetric: a sample that
// sits on the border between two output pixels counts half for each.
double BoxAt(double x)
{
    x = std::fabs(x);
    return x < 0.5 ? 1.0 : x == 0.5 ? 0.5 : 0.0;
}

double TriangleAt(double x)
{
    x = std::fabs(x);
    return x < 1.0 ? 1.0 - x : 0.0;
}

// Keys' cubic convolution with a = -0.5 (Catmull-Rom).
double CubicAt(double x)
{
    constexpr double a = -0.5;
    x = std::fabs(x);
    if (x < 1.0)
        return ((a + 2.0) * x - (a + 3.0)) * x * x + 1.0;
    if (x < 2.0)
        return (((x - 5.0) * x + 8.0) * x - 4.0) * a;
    return 0.0;
}

double Sinc(double x)
{
    if (x == 0.0)
        return 1.0;
    x *= std::numbers::pi;
    return std::sin(x) / x;
}

double Lanczos3At(double x) { return (x > -3.0 && x < 3.0) ? Sinc(x) * Sinc(x / 3.0) : 0.0; }

Kernel KernelOf(Filter filter)
{
    switch (filter) {
    case Filter::Box:
        return {0.5, BoxAt};
    case Filter::Cubic:
        return {2.0, CubicAt};
    case Filter::Lanczos:
        return {3.0, Lanczos3At};
    case Filter::Linear:
    case Filter::Nearest:
        break;
    }
    return {1.0, TriangleAt};
}

// Each output sample copies the input sample under its centre.
AxisWeights NearestWeights(int inSize, int outSize)
{
    AxisWeights axis;
    axis.inSize = inSize;
    axis.taps = 1;
    axis.first.resize(outSize);
    axis.count.assign(outSize, 1);
    axis.weights.assign(outSize, std::int16_t(1 << kWeightBits));
    const double scale = double(inSize) / outSize;
    for (int i = 0; i < outSize; ++i)
        axis.first[i] = std::min(static_cast<int>((i + 0.5) * scale), inSize - 1);
    return axis;
}

// Rounds real weights that sum to 1 into integers that sum to exactly
// 1 << kWeightBits, so that a flat area stays exactly flat: the rounding
// remainder goes to the largest weight, where it changes the least.
void QuantiseWeights(const std::vector<double>& real, std::int16_t* out)
{
    int sum = 0;
    std::size_t largest = 0;
    for (std::size_t k = 0; k < real.size(); ++k) {
        out[k] = static_cast<std::int16_t>(std::lround(real[k] * (1 << kWeightBits)));
        sum += out[k];
        if (real[k] > real[largest])
            largest = k;
    }
    out[largest] = static_cast<std::int16_t>(out[largest] + ((1 << kWeightBits) - sum));
}

} // namespace

AxisWeights ComputeAxisWeights(int inSize, int outSize, Filter filter)
{
    if (filter == Filter::Nearest)
        return NearestWeights(inSize, outSize);

    const Kernel kernel = KernelOf(filter);
    const double scale = double(inSize) / outSize;
    const double filterScale = std::max(scale, 1.0);
    const double support = kernel.support * filterScale;

    AxisWeights axis;
    axis.inSize = inSize;
    // A sample at x (its centre at x + 0.5) can weigh only when it lies
    // within `support` of the output centre; the range below takes one more
    // at each end, so that rounding never drops a sample the kernel wants,
    // and the taps that carry nothing are trimmed afterwards.
    axis.taps = static_cast<int>(std::ceil(support)) * 2 + 3;
    axis.first.resize(outSize);
    axis.count.resize(outSize);
    axis.weights.assign(static_cast<std::size_t>(outSize) * axis.taps, 0);

    std::vector<double> real;
    for (int i = 0; i < outSize; ++i) {
        const double centre = (i + 0.5) * scale;
        int begin = std::max(static_cast<int>(std::floor(centre - support - 0.5)), 0);
        int end = std::min(static_cast<int>(std::ceil(centre + support - 0.5)) + 1, inSize);
        end = std::min(end, begin + axis.taps);

        real.clear();
        double total = 0.0;
        for (int x = begin; x < end; ++x) {
            const double w = kernel.at((x + 0.5 - centre) / filterScale);
            real.push_back(w);
            total += w;
        }
        // Drop the taps that carry nothing (the ends of the box, for one).
        std::size_t lead = 0;
        while (lead + 1 < real.size() && real[lead] == 0.0)
            ++lead;
        while (real.size() > lead + 1 && real.back() == 0.0)
            real.pop_back();
        real.erase(real.begin(), real.begin() + static_cast<std::ptrdiff_t>(lead));
        begin += static_cast<int>(lead);

        // The sample under the centre always has a weight above zero, so
        // `total` is positive for every kernel here.
        for (double& w : real)
            w /= total;
        axis.first[i] = begin;
        axis.count[i] = static_cast<int>(real.size());
        QuantiseWeights(real, axis.weights.data() + static_cast<std::size_t>(i) * axis.taps);
    }
    return axis;
}

} // namespace imaging
