#include "imaging/ImageReader.h"

#include "imaging/JpegDecoder.h"
#include "imaging/PngDecoder.h"
#include "imaging/TgaDecoder.h"

namespace imaging {

Status DecodeImage(std::span<const std::uint8_t> data, DecodeScale scale, Decoded& out)
{
    if (LooksLikeJpeg(data))
        return DecodeJpeg(data, scale, out);
    if (LooksLikePng(data))
        return DecodePng(data, out);
    if (LooksLikeTga(data))
        return DecodeTga(data, out);
    out = Decoded{};
    return Status::Error("unknown image format");
}

} // namespace imaging
