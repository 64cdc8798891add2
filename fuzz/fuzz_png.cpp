// libFuzzer driver for the PNG decoder; what decodes is encoded again, so
// the encoders also meet odd sizes and channel counts.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "imaging/JpegEncoder.h"
#include "imaging/PngDecoder.h"
#include "imaging/PngEncoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    imaging::Decoded decoded;
    if (!imaging::DecodePng(std::span<const std::uint8_t>(data, size), decoded))
        return 0;
    if (decoded.image.width * decoded.image.height <= 64 * 64) {
        std::vector<std::uint8_t> encoded;
        imaging::EncodePng(decoded.image, {16, 1}, decoded.metadata, encoded);
        imaging::EncodeJpeg(decoded.image, 90, decoded.metadata, encoded);
    }
    return 0;
}
