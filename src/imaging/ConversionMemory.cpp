#include "imaging/ConversionMemory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "imaging/BigEndian.h"
#include "imaging/JpegDecoder.h"
#include "imaging/JpegHeader.h"
#include "imaging/Limits.h"
#include "imaging/Orientation.h"
#include "imaging/ShrinkOnLoad.h"

namespace imaging {
namespace {

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kTgaHeader = 18;
// The first read of a file; JPEG markers before the frame header (EXIF,
// ICC profiles, thumbnails) may need more, read in growing steps.
constexpr std::size_t kFirstRead = 64 * 1024;
constexpr std::size_t kLongestHead = 16 * 1024 * 1024;

// A picture as its decoder will hand it over.
struct Source {
    Size stored;            // in the file, before turning upright
    Size decoded;           // what the decoder makes (a reduced JPEG is smaller)
    int channels = 0;       // of the decoded picture
    std::uint64_t held = 0; // the decoder's own buffers beside the picture
    int orientation = 1;
};

std::uint64_t Pixels(Size size) { return std::uint64_t(size.width) * std::uint64_t(size.height); }

Size UprightOf(Size stored, int orientation)
{
    return OrientationSwapsAxes(orientation) ? Size{stored.height, stored.width} : stored;
}

Size TargetOf(const ConversionTarget& target, Size upright)
{
    if (target.box.width <= 0 || target.box.height <= 0)
        return upright;
    if (!target.keepRatio)
        return target.box;
    return FitWithin(upright.width, upright.height, target.box.width, target.box.height);
}

int Scaled(int side, int eighths) { return static_cast<int>((std::int64_t(side) * eighths + 7) / 8); }

std::optional<Source> JpegSource(std::span<const std::uint8_t> head, const ConversionTarget& target)
{
    const std::optional<JpegHeader> header = ReadJpegHeader(head);
    if (!header || header->components <= 0)
        return std::nullopt;
    Source source;
    source.stored = header->stored;
    source.orientation = header->orientation;
    DecodeScale scale;
    if (target.box.width > 0 && target.box.height > 0) {
        const Size upright = UprightOf(header->stored, header->orientation);
        scale = ShrinkOnLoadScale(upright, TargetOf(target, upright));
    }
    source.decoded = {Scaled(header->stored.width, scale.eighths), Scaled(header->stored.height, scale.eighths)};
    // Grey stays one channel, CMYK is decoded as four and turned into RGB
    // in place; everything else comes as RGB.
    source.channels = header->components == 1 ? 1 : header->components == 4 ? 4 : 3;
    // libjpeg's rows of one band of blocks at full width, for each
    // component, and, for several scans, every coefficient (64 of two bytes
    // a block) until the end.
    source.held = std::uint64_t(header->stored.width) * 16 * 2 * header->components +
        (header->progressive ? header->blocks * 128 : 0);
    return source;
}

std::optional<Source> PngSource(std::span<const std::uint8_t> head)
{
    // The signature, then IHDR: its length, type, width, height, bit depth
    // and colour type.
    if (head.size() < 26 || std::memcmp(head.data() + 12, "IHDR", 4) != 0)
        return std::nullopt;
    Source source;
    source.stored = {static_cast<int>(std::min<std::uint32_t>(BigEndian32(head.data() + 16), kMaxSide)),
                     static_cast<int>(std::min<std::uint32_t>(BigEndian32(head.data() + 20), kMaxSide))};
    source.decoded = source.stored;
    const int bitDepth = head[24];
    switch (head[25]) {
    case 0: // grey, perhaps with a transparent shade
        source.channels = 2;
        break;
    case 4:
        source.channels = 2;
        break;
    default: // truecolour or palette, perhaps with transparency
        source.channels = 4;
        break;
    }
    // libpng's rows as stored, 16-bit samples included, twice over for its
    // filters.
    source.held = 2 * std::uint64_t(source.stored.width) * 4 * std::max(1, bitDepth / 8) + (1 << 20);
    return source;
}

std::optional<Source> TgaSource(std::span<const std::uint8_t> head)
{
    if (head.size() < kTgaHeader)
        return std::nullopt;
    Source source;
    source.stored = {head[12] | (head[13] << 8), head[14] | (head[15] << 8)};
    source.decoded = source.stored;
    source.channels = 4; // at most: true colour with alpha
    // A colour map of up to 65536 entries, and one row as stored.
    source.held = 65536 * 8 + std::uint64_t(source.stored.width) * 4;
    return source;
}

std::optional<Source> SourceOf(std::span<const std::uint8_t> head, const ConversionTarget& target)
{
    if (LooksLikeJpeg(head))
        return JpegSource(head, target);
    if (head.size() >= sizeof kPngSignature && std::memcmp(head.data(), kPngSignature, sizeof kPngSignature) == 0)
        return PngSource(head);
    return TgaSource(head);
}

} // namespace

std::uint64_t ConversionMemory(std::span<const std::uint8_t> head, std::uint64_t fileSize,
                               const ConversionTarget& target)
{
    const std::optional<Source> source = SourceOf(head, target);
    if (!source || Pixels(source->stored) == 0 || Pixels(source->stored) > kMaxPixels)
        return kConverterBaseMemory;
    const std::uint64_t c = static_cast<std::uint64_t>(source->channels);
    const std::uint64_t decoded = Pixels(source->decoded) * c;
    const Size output = TargetOf(target, UprightOf(source->stored, source->orientation));
    const std::uint64_t made = Pixels(output) * c;

    // The file stays read until the picture is decoded; its metadata
    // (EXIF, ICC) is carried to the end.
    const std::uint64_t decoding = fileSize + decoded + source->held;
    // The resize reads the decoded picture into a plane of 16-bit samples
    // between its two passes (one side already at its new length), then
    // into the result.
    const std::uint64_t between = 2 * c *
        std::max(std::uint64_t(source->decoded.width) * output.height,
                 std::uint64_t(output.width) * source->decoded.height);
    const std::uint64_t resizing = decoded + between + made;
    // Turning upright copies the result.
    const std::uint64_t turning = 2 * made;
    // The encoded file grows in a vector that is copied as it doubles: at
    // worst three times what it ends at, here taken as the raw picture.
    const std::uint64_t encoded = 3 * made;
    std::uint64_t encoding = made + encoded;
    if (!target.png)
        encoding += Pixels(output) * 3 * 2; // every coefficient of up to three full components
    else if (target.palette)
        encoding += Pixels(output) * (16 + 4 + 1); // floating-point copy, RGBA rows, indices
    const std::uint64_t peak = std::max({decoding, resizing, turning, encoding}) + std::min(fileSize, decoded);
    // A quarter more for what the sums above leave out (allocator slack,
    // tables, the weights of the resize).
    return kConverterBaseMemory + peak + peak / 4;
}

namespace {

// As much of the file's start as its header takes; empty when it cannot be
// read.
std::vector<std::uint8_t> ReadHead(int fd, std::uint64_t fileSize)
{
    std::vector<std::uint8_t> head;
    for (std::uint64_t want = kFirstRead;; want *= 4) {
        want = std::min<std::uint64_t>({want, fileSize, kLongestHead});
        head.resize(static_cast<std::size_t>(want));
        const ssize_t n = ::pread(fd, head.data(), head.size(), 0);
        if (n <= 0)
            return {};
        head.resize(static_cast<std::size_t>(n));
        // Only a JPEG's header can lie beyond the first read.
        const bool complete = !LooksLikeJpeg(head) || ReadJpegHeader(head).has_value();
        if (complete || head.size() < want || want >= fileSize || want >= kLongestHead)
            return head;
    }
}

} // namespace

std::uint64_t ConversionMemoryOfFile(const std::string& path, const ConversionTarget& target)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return kConverterBaseMemory;
    struct stat info {};
    std::vector<std::uint8_t> head;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        head = ReadHead(fd, static_cast<std::uint64_t>(info.st_size));
    ::close(fd);
    if (head.empty())
        return kConverterBaseMemory;
    return ConversionMemory(head, static_cast<std::uint64_t>(info.st_size), target);
}

} // namespace imaging
