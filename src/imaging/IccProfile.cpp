/*
 * Reads the four-character colour space from a profile's fixed header, once the signature in that
 * header has been confirmed.
 */
#include "imaging/IccProfile.h"

namespace imaging {
namespace {
constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kColourSpaceAt = 16;
constexpr std::size_t kSignatureAt = 36;
} // namespace

std::string IccColourSpace(std::span<const std::uint8_t> icc)
{
    // Must come first: the reads below reach byte 39 without checking the size.
    if (icc.size() < kHeaderSize)
        return {};
    const auto text = [&](std::size_t at) { return std::string(icc.begin() + at, icc.begin() + at + 4); };
    if (text(kSignatureAt) != "acsp")
        return {};
    return text(kColourSpaceAt);
}

} // namespace imaging
