// libFuzzer driver for the XMP packet without its GPS position: a packet
// that comes out is never larger than the one that went in, and a second
// pass changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "imaging/XmpGps.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> packet(data, size);
    const auto out = imaging::XmpWithoutGps(packet);
    if (!out)
        return 0;
    if (out->size() > size)
        std::abort();
    if (imaging::XmpWithoutGps(*out) != out)
        std::abort();
    return 0;
}
