/*
 * Makes the out-of-memory status, carrying both sides as text, and recognises it by failure code
 * alone.
 */
#include "imaging/OutOfMemory.h"

#include <string>

namespace imaging {
Status NotEnoughMemory(std::uint64_t width, std::uint64_t height)
{
    return Status::Error(Failure::NotEnoughMemory, {std::to_string(width), std::to_string(height)});
}

bool IsOutOfMemory(const Status& status) { return status.code() == Failure::NotEnoughMemory; }

} // namespace imaging
