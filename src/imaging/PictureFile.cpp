/*
 * Opens a picture file's bytes as an upright picture no larger than its display needs. The name's
 * extension picks the format, and the format picks the decoder; for a JPEG the header is read
 * first to choose a decoding scale. The decoded pixels are then turned upright and, if still far
 * larger than the box, resized. The full upright size is kept apart from the pixels, so layout
 * does not depend on how far they were reduced.
 */
#include "imaging/PictureFile.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "imaging/JpegDecoder.h"
#include "imaging/JpegHeader.h"
#include "imaging/Orientation.h"
#include "imaging/PngDecoder.h"
#include "imaging/Resize.h"
#include "imaging/ShrinkOnLoad.h"
#include "imaging/TgaDecoder.h"

namespace imaging {
namespace {

std::string LowerCaseExtension(std::string_view name)
{
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    // A dot before the last slash belongs to a directory: "photos.v2/cat" has no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    std::string extension(name.substr(dot));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// The scale a JPEG is decoded at, for a picture fitted into `cover`.
DecodeScale JpegScale(std::span<const std::uint8_t> data, Size cover)
{
    const std::optional<JpegHeader> header = ReadJpegHeader(data);
    // Without a box or a readable header the default scale is used, and a broken file is left for
    // the decoder to report.
    if (cover.width <= 0 || cover.height <= 0 || !header || header->stored.width <= 0 || header->stored.height <= 0)
        return {};
    const Size stored = header->stored;
    // The box is meant for the upright picture, so the sides are swapped before fitting: 4000 x
    // 3000 stored with orientation 6 is fitted as 3000 x 4000.
    const Size upright = OrientationSwapsAxes(header->orientation) ? Size{stored.height, stored.width} : stored;
    return ShrinkOnLoadScale(upright, FitWithin(upright.width, upright.height, cover.width, cover.height));
}

Status Decode(std::span<const std::uint8_t> data, PictureFormat format, Size cover, Decoded& out)
{
    switch (format) {
    case PictureFormat::Jpeg:
        return DecodeJpeg(data, JpegScale(data, cover), out);
    case PictureFormat::Png:
        return DecodePng(data, out);
    case PictureFormat::Tga:
        return DecodeTga(data, out);
    }
    return Status::Error(Failure::UnknownFormat);
}

} // namespace

std::optional<PictureFormat> PictureFormatOfName(std::string_view name)
{
    const std::string extension = LowerCaseExtension(name);
    if (extension == ".jpg" || extension == ".jpeg")
        return PictureFormat::Jpeg;
    if (extension == ".png")
        return PictureFormat::Png;
    if (extension == ".tga")
        return PictureFormat::Tga;
    return std::nullopt;
}

Status DecodeUprightPicture(std::span<const std::uint8_t> data, PictureFormat format, Size cover, UprightPicture& out)
{
    out = UprightPicture{};
    Decoded decoded;
    if (Status status = Decode(data, format, cover, decoded); !status)
        return status;
    Size stored{decoded.image.width, decoded.image.height};
    // After a reduced decode the image's own sides are the small ones, so the full size given by
    // the decoder takes their place.
    if (decoded.fullWidth > 0)
        stored = {decoded.fullWidth, decoded.fullHeight};
    const bool swap = OrientationSwapsAxes(decoded.orientation);
    out.size = swap ? Size{stored.height, stored.width} : stored;
    if (decoded.orientation == 1)
        out.image = std::move(decoded.image);
    else if (Status status = MakeUpright(decoded.image, decoded.orientation, out.image); !status)
        return status;

    // A picture still more than twice the box (a large PNG or TGA, which
    // cannot shrink while decoding) is brought down to it once, so that
    // each later drawing starts from a few pixels, not from all of them.
    if (cover.width > 0 && cover.height > 0) {
        const Size fitted = FitWithin(out.size.width, out.size.height, cover.width, cover.height);
        // Both sides must be at least double. For a box of 1000 x 1000, a 4000 x 3000 picture fits
        // as 1000 x 750 and is resized, while one of 1800 x 1350 keeps its pixels. `out.size`
        // stays at full size either way.
        if (out.image.width >= 2 * fitted.width && out.image.height >= 2 * fitted.height) {
            Image reduced;
            if (Status status = Resize(out.image, fitted.width, fitted.height, Filter::Linear, reduced); !status)
                return status;
            out.image = std::move(reduced);
        }
    }
    return Status::Ok();
}

} // namespace imaging
