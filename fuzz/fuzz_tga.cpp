// libFuzzer driver for the TGA decoder. Besides the sanitizers' checks, a
// picture that decodes must be whole: a real size, 1 to 4 channels and
// exactly as many samples as those promise.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "imaging/TgaDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::span<const std::uint8_t> input(data, size);
    imaging::LooksLikeTga(input);
    imaging::Decoded decoded;
    if (!imaging::DecodeTga(input, decoded))
        return 0;
    const imaging::Image& image = decoded.image;
    if (image.width < 1 || image.height < 1 || image.channels < 1 || image.channels > 4 ||
        image.pixels.size() != image.stride() * std::size_t(image.height))
        std::abort();
    return 0;
}
