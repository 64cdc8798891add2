#include "imaging/TgaDecoder.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "imaging/DecodeAllocation.h"
#include "imaging/OutOfMemory.h"

namespace imaging {
namespace {

constexpr std::size_t kHeaderSize = 18;

// The optional footer: extension-area offset, developer-area offset, then
// this signature (with its terminating NUL).
constexpr std::size_t kFooterSize = 26;
constexpr char kFooterSignature[] = "TRUEVISION-XFILE.";
constexpr std::size_t kExtensionSize = 495;
constexpr std::size_t kAttributeTypeOffset = 494;

// Values of the extension area's attribute-type byte.
constexpr int kNoAlpha = 0;
constexpr int kUndefinedAlphaIgnorable = 1;
constexpr int kUndefinedAlphaRetained = 2;
constexpr int kPremultipliedAlpha = 4;

// The longest run-length packet: 7 bits of count, plus one.
constexpr std::uint64_t kMaxPacketPixels = 128;

std::uint16_t ReadLe16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
std::uint32_t ReadLe32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

struct Header {
    int idLength = 0;
    int colorMapType = 0;
    int imageType = 0;
    int mapFirst = 0;
    int mapLength = 0;
    int mapDepth = 0;
    int width = 0;
    int height = 0;
    int pixelDepth = 0;
    int attributeBits = 0;
    bool rightToLeft = false;
    bool topToBottom = false;

    // Types 9, 10 and 11 are the run-length versions of 1, 2 and 3.
    bool runLength() const { return imageType >= 9; }
    int baseType() const { return imageType & 7; }
    bool colorMapped() const { return baseType() == 1; }
    bool grey() const { return baseType() == 3; }
};

Header ReadHeader(const std::uint8_t* p)
{
    Header h;
    h.idLength = p[0];
    h.colorMapType = p[1];
    h.imageType = p[2];
    h.mapFirst = ReadLe16(p + 3);
    h.mapLength = ReadLe16(p + 5);
    h.mapDepth = p[7];
    // p[8..11]: screen position of the picture, which has no meaning here.
    h.width = ReadLe16(p + 12);
    h.height = ReadLe16(p + 14);
    h.pixelDepth = p[16];
    h.attributeBits = p[17] & 0x0f;
    h.rightToLeft = (p[17] & 0x10) != 0;
    h.topToBottom = (p[17] & 0x20) != 0;
    return h;
}

bool KnownImageType(int type) { return type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11; }

bool KnownPixelDepth(int depth) { return depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32; }

bool DepthFitsType(const Header& h)
{
    switch (h.baseType()) {
    case 1:
        return h.pixelDepth == 8 || h.pixelDepth == 16; // indices
    case 2:
        return h.pixelDepth != 8;
    default:
        return h.pixelDepth == 8 || h.pixelDepth == 16; // grey, grey + attribute
    }
}

bool ValidMapDepth(int depth) { return depth == 15 || depth == 16 || depth == 24 || depth == 32; }

int BytesFor(int bits) { return (bits + 7) / 8; }

Status CheckHeader(const Header& h)
{
    if (h.imageType == 0)
        return Status::Error(Failure::TgaNoData);
    if (!KnownImageType(h.imageType))
        return Status::Error(Failure::TgaUnknownType, {std::to_string(h.imageType)});
    if (h.colorMapType > 1)
        return Status::Error(Failure::TgaUnknownMapType, {std::to_string(h.colorMapType)});
    if (h.width == 0 || h.height == 0)
        return Status::Error(Failure::TgaEmpty, {std::to_string(h.width), std::to_string(h.height)});
    if (!KnownPixelDepth(h.pixelDepth) || !DepthFitsType(h))
        return Status::Error(Failure::TgaBadDepth, {std::to_string(h.imageType), std::to_string(h.pixelDepth)});
    if (h.colorMapped() && (h.colorMapType != 1 || h.mapLength == 0))
        return Status::Error(Failure::TgaNoMap);
    if (h.colorMapType == 1 && h.mapLength > 0 && !ValidMapDepth(h.mapDepth))
        return Status::Error(Failure::TgaMapDepth, {std::to_string(h.mapDepth)});
    return CheckDecodeSize("TGA", std::uint64_t(h.width), std::uint64_t(h.height));
}

// The attribute type of the extension area, or -1 when the file has no
// usable one (no footer, or offsets that point outside the file).
int ExtensionAttributeType(std::span<const std::uint8_t> data)
{
    if (data.size() < kHeaderSize + kFooterSize)
        return -1;
    const std::uint8_t* footer = data.data() + data.size() - kFooterSize;
    if (std::memcmp(footer + 8, kFooterSignature, sizeof kFooterSignature) != 0)
        return -1;
    const std::uint64_t offset = ReadLe32(footer);
    const std::uint64_t footerStart = data.size() - kFooterSize;
    if (offset < kHeaderSize || offset + kExtensionSize > footerStart)
        return -1;
    const std::uint8_t* extension = data.data() + offset;
    if (ReadLe16(extension) < kExtensionSize)
        return -1;
    return extension[kAttributeTypeOffset];
}

// How one stored element (a pixel, or a colour-map entry) becomes output
// channels.
enum class Element {
    Grey8,       // grey
    GreyAlpha16, // grey, then alpha
    GreyOf16,    // grey, then an attribute byte that is not alpha
    Rgb555,      // little-endian word xRRRRRGGGGGBBBBB
    Argb1555,    // the same with an alpha bit on top
    Bgr24,
    Bgra32,
    Bgrx32, // fourth byte present but not alpha
};

int OutputChannels(Element e)
{
    switch (e) {
    case Element::Grey8:
    case Element::GreyOf16:
        return 1;
    case Element::GreyAlpha16:
        return 2;
    case Element::Rgb555:
    case Element::Bgr24:
    case Element::Bgrx32:
        return 3;
    case Element::Argb1555:
    case Element::Bgra32:
        return 4;
    }
    return 0;
}

// The element stored at `depth` bits; `alphaWanted` says whether its alpha
// (or attribute) bits are to be read as alpha.
Element ElementFor(bool grey, int depth, bool alphaWanted)
{
    if (grey) {
        if (depth == 8)
            return Element::Grey8;
        return alphaWanted ? Element::GreyAlpha16 : Element::GreyOf16;
    }
    switch (depth) {
    case 15:
        return Element::Rgb555;
    case 16:
        return alphaWanted ? Element::Argb1555 : Element::Rgb555;
    case 24:
        return Element::Bgr24;
    default:
        return alphaWanted ? Element::Bgra32 : Element::Bgrx32;
    }
}

// 5-bit channel to 8 bits, the top bits repeated so that 31 becomes 255.
std::uint8_t Expand5(unsigned v) { return std::uint8_t(v << 3 | v >> 2); }

// Blue-green-red(-alpha) elements of SourceBytes bytes to RGB or RGBA.
template <int SourceBytes, int Channels>
void FromBgr(const std::uint8_t* __restrict src, std::uint8_t* __restrict dst, int count)
{
    for (int i = 0; i < count; ++i) {
        dst[i * Channels + 0] = src[i * SourceBytes + 2];
        dst[i * Channels + 1] = src[i * SourceBytes + 1];
        dst[i * Channels + 2] = src[i * SourceBytes + 0];
        if constexpr (Channels == 4)
            dst[i * Channels + 3] = src[i * SourceBytes + 3];
    }
}

void ConvertElements(Element e, const std::uint8_t* src, std::uint8_t* dst, int count)
{
    switch (e) {
    case Element::Grey8:
        std::memcpy(dst, src, std::size_t(count));
        break;
    case Element::GreyAlpha16:
        std::memcpy(dst, src, std::size_t(count) * 2);
        break;
    case Element::GreyOf16:
        for (int i = 0; i < count; ++i)
            dst[i] = src[2 * i];
        break;
    case Element::Rgb555:
    case Element::Argb1555: {
        const bool alpha = e == Element::Argb1555;
        for (int i = 0; i < count; ++i, src += 2) {
            const unsigned v = ReadLe16(src);
            *dst++ = Expand5(v >> 10 & 31);
            *dst++ = Expand5(v >> 5 & 31);
            *dst++ = Expand5(v & 31);
            if (alpha)
                *dst++ = (v & 0x8000) ? 255 : 0;
        }
        break;
    }
    case Element::Bgr24:
        FromBgr<3, 3>(src, dst, count);
        break;
    case Element::Bgra32:
        FromBgr<4, 4>(src, dst, count);
        break;
    case Element::Bgrx32:
        FromBgr<4, 3>(src, dst, count);
        break;
    }
}

Status Truncated() { return Status::Error(Failure::TgaTruncated); }

// Hands out the stored pixels one scan line at a time, straight from the
// file or expanded from run-length packets. Packets may cross scan lines,
// so the packet state lives on between calls.
class PixelStream {
public:
    PixelStream(const std::uint8_t* begin, const std::uint8_t* end, int bytesPerPixel, bool runLength, int rowPixels)
        : pos_(begin),
          end_(end),
          bytesPerPixel_(bytesPerPixel),
          runLength_(runLength),
          rowBytes_(std::size_t(rowPixels) * std::size_t(bytesPerPixel))
    {
        if (runLength_)
            row_.resize(rowBytes_);
    }

    // Points `row` at the next scan line's stored bytes.
    Status NextRow(const std::uint8_t*& row)
    {
        if (!runLength_) {
            if (std::size_t(end_ - pos_) < rowBytes_)
                return Truncated();
            row = pos_;
            pos_ += rowBytes_;
            return Status::Ok();
        }
        Status status = Expand(row_.data(), int(rowBytes_ / std::size_t(bytesPerPixel_)));
        row = row_.data();
        return status;
    }

    // True when a packet promised more pixels than the picture holds.
    bool PacketLeftOver() const { return packetLeft_ > 0; }

private:
    Status Expand(std::uint8_t* dst, int count)
    {
        const std::size_t bpp = std::size_t(bytesPerPixel_);
        while (count > 0) {
            if (packetLeft_ == 0) {
                if (pos_ == end_)
                    return Truncated();
                const std::uint8_t packet = *pos_++;
                packetLeft_ = (packet & 0x7f) + 1;
                repeat_ = (packet & 0x80) != 0;
                if (repeat_) {
                    if (std::size_t(end_ - pos_) < bpp)
                        return Truncated();
                    std::memcpy(value_, pos_, bpp);
                    pos_ += bpp;
                }
            }
            const int n = std::min(packetLeft_, count);
            const std::size_t bytes = std::size_t(n) * bpp;
            if (repeat_) {
                for (std::size_t i = 0; i < bytes; i += bpp)
                    std::memcpy(dst + i, value_, bpp);
            } else {
                if (std::size_t(end_ - pos_) < bytes)
                    return Truncated();
                std::memcpy(dst, pos_, bytes);
                pos_ += bytes;
            }
            dst += bytes;
            count -= n;
            packetLeft_ -= n;
        }
        return Status::Ok();
    }

    const std::uint8_t* pos_;
    const std::uint8_t* end_;
    int bytesPerPixel_;
    bool runLength_;
    std::size_t rowBytes_;
    std::vector<std::uint8_t> row_;
    int packetLeft_ = 0;
    bool repeat_ = false;
    std::uint8_t value_[4] = {};
};

// A colour map already converted to output channels.
struct Palette {
    std::vector<std::uint8_t> entries;
    unsigned first = 0;
    unsigned length = 0;
};

template <int Channels>
Status LookUpRow(const Palette& palette, const std::uint8_t* indices, int indexBytes, std::uint8_t* dst, int count)
{
    for (int i = 0; i < count; ++i, dst += Channels) {
        const unsigned index = indexBytes == 1 ? indices[i] : ReadLe16(indices + 2 * i);
        const unsigned entry = index - palette.first; // wraps above length when below first
        if (entry >= palette.length)
            return Status::Error(Failure::TgaIndexOutside,
                                 {std::to_string(index), std::to_string(palette.first),
                                  std::to_string(palette.first + palette.length - 1)});
        std::memcpy(dst, palette.entries.data() + std::size_t(entry) * Channels, Channels);
    }
    return Status::Ok();
}

void MirrorRow(std::uint8_t* row, int width, int channels)
{
    std::uint8_t* left = row;
    std::uint8_t* right = row + std::size_t(width - 1) * std::size_t(channels);
    for (; left < right; left += channels, right -= channels)
        std::swap_ranges(left, left + channels, right);
}

// Drops an alpha channel that is the same everywhere (0 means the writer
// left it undefined, 255 means there is nothing to keep), and makes
// premultiplied colours straight.
void SettleAlpha(Image& image, bool premultiplied)
{
    if (!image.hasAlpha())
        return;
    const int c = image.channels;
    const std::size_t count = std::size_t(image.width) * std::size_t(image.height);
    std::uint8_t* p = image.pixels.data();
    bool anyTransparent = false;
    bool anyOpaque = false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t a = p[i * c + c - 1];
        anyTransparent |= a != 255;
        anyOpaque |= a != 0;
    }
    if (!anyTransparent || !anyOpaque) {
        for (std::size_t i = 0; i < count; ++i)
            std::memmove(p + i * (c - 1), p + i * c, std::size_t(c - 1));
        image.channels = c - 1;
        image.pixels.resize(count * std::size_t(c - 1));
        return;
    }
    if (!premultiplied)
        return;
    for (std::size_t i = 0; i < count; ++i, p += c) {
        const unsigned a = p[c - 1];
        for (int k = 0; k < c - 1; ++k)
            p[k] = a == 0 ? 0 : std::uint8_t(std::min(255u, (p[k] * 255u + a / 2) / a));
    }
}

// The picture after its header; allocations that fail here throw.
Status Decode(std::span<const std::uint8_t> data, const Header& h, Decoded& out)
{
    if (Status status = CheckHeader(h); !status)
        return status;

    const int attributeType = ExtensionAttributeType(data);
    const bool alphaDenied = attributeType == kNoAlpha || attributeType == kUndefinedAlphaIgnorable ||
        attributeType == kUndefinedAlphaRetained;
    // 32-bit elements always carry an alpha byte; 16-bit ones only when the
    // descriptor counts attribute bits (otherwise the top bit is padding).
    const int elementDepth = h.colorMapped() ? h.mapDepth : h.pixelDepth;
    const bool alphaWanted = !alphaDenied && (elementDepth == 32 || h.attributeBits > 0);
    const Element element = ElementFor(h.grey(), elementDepth, alphaWanted);
    const int channels = OutputChannels(element);

    const std::size_t mapBytes = h.colorMapType == 1 ? std::size_t(h.mapLength) * std::size_t(BytesFor(h.mapDepth)) : 0;
    const std::size_t mapOffset = kHeaderSize + std::size_t(h.idLength);
    const std::size_t pixelOffset = mapOffset + mapBytes;
    if (pixelOffset > data.size())
        return Truncated();

    // Refuse data too short for the picture before allocating it: stored
    // pixels need their full size, run-length ones at least one packet per
    // 128 pixels.
    const int bytesPerPixel = BytesFor(h.pixelDepth);
    const std::uint64_t pixelCount = std::uint64_t(h.width) * std::uint64_t(h.height);
    const std::uint64_t available = data.size() - pixelOffset;
    const std::uint64_t needed = h.runLength()
        ? (pixelCount + kMaxPacketPixels - 1) / kMaxPacketPixels * (1 + bytesPerPixel)
        : pixelCount * std::uint64_t(bytesPerPixel);
    if (available < needed)
        return Truncated();

    Palette palette;
    if (h.colorMapped()) {
        palette.first = unsigned(h.mapFirst);
        palette.length = unsigned(h.mapLength);
        palette.entries.resize(std::size_t(h.mapLength) * std::size_t(channels));
        ConvertElements(element, data.data() + mapOffset, palette.entries.data(), h.mapLength);
    }

    Image image;
    image.width = h.width;
    image.height = h.height;
    image.channels = channels;
    std::vector<std::uint8_t*> rows;
    if (!AllocateRows(image, rows))
        return NotEnoughMemory(image.width, image.height);

    PixelStream stream(data.data() + pixelOffset, data.data() + data.size(), bytesPerPixel, h.runLength(), h.width);
    for (int fileRow = 0; fileRow < h.height; ++fileRow) {
        const std::uint8_t* stored = nullptr;
        if (Status status = stream.NextRow(stored); !status)
            return status;
        std::uint8_t* dst = rows[h.topToBottom ? fileRow : h.height - 1 - fileRow];
        if (h.colorMapped()) {
            Status status = channels == 4 ? LookUpRow<4>(palette, stored, bytesPerPixel, dst, h.width)
                                          : LookUpRow<3>(palette, stored, bytesPerPixel, dst, h.width);
            if (!status)
                return status;
        } else {
            ConvertElements(element, stored, dst, h.width);
        }
        if (h.rightToLeft)
            MirrorRow(dst, h.width, channels);
    }
    if (stream.PacketLeftOver())
        return Status::Error(Failure::TgaRunPastEnd);

    SettleAlpha(image, attributeType == kPremultipliedAlpha);
    out = Decoded{};
    out.image = std::move(image);
    return Status::Ok();
}

} // namespace

bool LooksLikeTga(std::span<const std::uint8_t> data)
{
    if (data.size() < kHeaderSize)
        return false;
    const Header h = ReadHeader(data.data());
    return h.colorMapType <= 1 && KnownImageType(h.imageType) && KnownPixelDepth(h.pixelDepth);
}

Status DecodeTga(std::span<const std::uint8_t> data, Decoded& out)
{
    if (data.size() < kHeaderSize)
        return Status::Error(Failure::TgaShortHeader);
    const Header h = ReadHeader(data.data());
    try {
        return Decode(data, h, out);
    } catch (const std::bad_alloc&) { // the colour map, a run-length row
        return NotEnoughMemory(h.width, h.height);
    }
}

} // namespace imaging
