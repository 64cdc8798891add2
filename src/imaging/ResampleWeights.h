#pragma once
#include <cstdint>
#include <vector>

#include "imaging/Filter.h"

namespace imaging {

// Fixed-point precision of the resampling weights: every output sample is a
// sum of input samples times weights that add up to exactly 1 << kWeightBits.
inline constexpr int kWeightBits = 14;

// The filter weights of one axis, computed once per resize. Output sample i
// reads `count[i]` input samples starting at `first[i]`, with the weights
// `weights[i * taps ... i * taps + count[i])`.
struct AxisWeights {
    int inSize = 0;
    int taps = 0;
    std::vector<int> first;
    std::vector<int> count;
    std::vector<std::int16_t> weights;

    const std::int16_t* of(int i) const { return weights.data() + static_cast<std::size_t>(i) * taps; }
};

// Weights for resampling `inSize` samples to `outSize`: the kernel is
// centred on each output sample's centre mapped into the input, and widened
// by the scale factor when reducing so that every input sample contributes.
AxisWeights ComputeAxisWeights(int inSize, int outSize, Filter filter);

} // namespace imaging
