#include "imaging/PictureFile.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "imaging/JpegDecoder.h"
#include "imaging/Orientation.h"
#include "imaging/PngDecoder.h"
#include "imaging/TgaDecoder.h"

namespace imaging {
namespace {

std::string LowerCaseExtension(std::string_view name)
{
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    std::string extension(name.substr(dot));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

Status Decode(std::span<const std::uint8_t> data, PictureFormat format, TargetBox cover, Decoded& out)
{
    switch (format) {
    case PictureFormat::Jpeg:
        return DecodeJpeg(data, cover, out);
    case PictureFormat::Png:
        return DecodePng(data, out);
    case PictureFormat::Tga:
        return DecodeTga(data, out);
    }
    return Status::Error("unknown picture format");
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

Status DecodeUprightPicture(std::span<const std::uint8_t> data, PictureFormat format, TargetBox cover,
                            UprightPicture& out)
{
    out = UprightPicture{};
    Decoded decoded;
    if (Status status = Decode(data, format, cover, decoded); !status)
        return status;
    Size stored{decoded.image.width, decoded.image.height};
    if (decoded.fullWidth > 0)
        stored = {decoded.fullWidth, decoded.fullHeight};
    const bool swap = OrientationSwapsAxes(decoded.orientation);
    out.size = swap ? Size{stored.height, stored.width} : stored;
    out.image = decoded.orientation == 1 ? std::move(decoded.image) : MakeUpright(decoded.image, decoded.orientation);
    return Status::Ok();
}

} // namespace imaging
