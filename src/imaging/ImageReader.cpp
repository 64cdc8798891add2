#include "imaging/ImageReader.h"

#include "imaging/JpegDecoder.h"
#include "imaging/PngDecoder.h"
#include "imaging/TgaDecoder.h"

namespace imaging {

Status DecodeImage(std::span<const std::uint8_t> data, TargetBox box, Decoded& out)
{
    if (LooksLikeJpeg(data))
        return DecodeJpeg(data, box, out);
    if (LooksLikePng(data))
        return DecodePng(data, out);
    if (LooksLikeTga(data))
        return DecodeTga(data, out);
    out = Decoded{};
    return Status::Error("unknown image format");
}

} // namespace imaging
