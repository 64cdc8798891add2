#include "imaging/OutOfMemory.h"

#include <string>

namespace imaging {
namespace {

constexpr char kPrefix[] = "not enough memory for a ";

} // namespace

Status NotEnoughMemory(std::uint64_t width, std::uint64_t height)
{
    return Status::Error(kPrefix + std::to_string(width) + " × " + std::to_string(height) + " picture");
}

bool IsOutOfMemory(const Status& status) { return !status && status.message().starts_with(kPrefix); }

} // namespace imaging
