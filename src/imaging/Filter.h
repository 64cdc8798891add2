#pragma once

namespace imaging {

// The resampling kernels a resize may use.
enum class Filter { Linear, Cubic, Lanczos, Box, Nearest };

} // namespace imaging
