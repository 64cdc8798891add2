#pragma once
#include <cstdint>

#include "imaging/Status.h"

namespace imaging {

// The one message for an allocation that failed anywhere in the pipeline,
// naming the size of the picture being made: "not enough memory for a
// W × H picture".
Status NotEnoughMemory(std::uint64_t width, std::uint64_t height);

// True for a status made by NotEnoughMemory.
bool IsOutOfMemory(const Status& status);

} // namespace imaging
