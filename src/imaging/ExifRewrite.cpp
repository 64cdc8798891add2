#include "imaging/ExifRewrite.h"

#include <algorithm>
#include <optional>

#include "imaging/Exif.h"
#include "imaging/TiffBytes.h"

namespace imaging {
namespace {

constexpr std::uint16_t kImageWidth = 0x0100;
constexpr std::uint16_t kImageLength = 0x0101;
constexpr std::uint16_t kStripOffsets = 0x0111;
constexpr std::uint16_t kStripByteCounts = 0x0117;
constexpr std::uint16_t kThumbnailOffset = 0x0201;
constexpr std::uint16_t kThumbnailLength = 0x0202;
constexpr std::uint16_t kXmpPacket = 0x02BC;
constexpr std::uint16_t kExifIfd = 0x8769;
constexpr std::uint16_t kGpsIfd = 0x8825;
constexpr std::uint16_t kPixelXDimension = 0xA002;
constexpr std::uint16_t kPixelYDimension = 0xA003;
constexpr std::uint16_t kInteropIfd = 0xA005;

constexpr std::uint16_t kTypeShort = 3;
constexpr std::uint16_t kTypeLong = 4;
constexpr std::uint16_t kTypeIfd = 13;

// Bytes of one value of each TIFF type, by type number: BYTE, ASCII,
// SHORT, LONG, RATIONAL, SBYTE, UNDEFINED, SSHORT, SLONG, SRATIONAL, FLOAT,
// DOUBLE, IFD. A type this reader does not know counts as 0: its value is
// taken to be inside its entry.
constexpr std::uint8_t kTypeSizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};

std::uint64_t TypeSize(std::uint16_t type) { return type < std::size(kTypeSizes) ? kTypeSizes[type] : 0; }

// A byte range of the block.
struct Span {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

// An IFD found in bounds: `count` entries from offset + 2, the offset of
// the next IFD after them when the block holds it.
struct Ifd {
    std::size_t offset = 0;
    std::size_t count = 0;
    bool hasNext = false;
    std::size_t Entry(std::size_t i) const { return offset + 2 + i * kTiffEntrySize; }
    std::size_t NextAt() const { return Entry(count); }
    Span Table() const { return {offset, 2 + count * kTiffEntrySize + (hasNext ? 4 : 0)}; }
};

class Rewriter {
public:
    Rewriter(std::span<const std::uint8_t> exif, TiffOrder order)
        : bytes_(exif.begin(), exif.end()), order_(order), live_(exif.size()), dropped_(exif.size())
    {
    }

    std::vector<std::uint8_t> Run(const ExifRewrite& rewrite)
    {
        const std::optional<Ifd> ifd0 = ReadIfd(U32(4));
        if (!ifd0 || !ValuesFit(*ifd0))
            return {};
        std::optional<Ifd> exif, interop, gps;
        if (!Follow(*ifd0, kExifIfd, exif) || (exif && !Follow(*exif, kInteropIfd, interop)))
            return {};
        // A GPS IFD that goes need not be sound; what can be found of it goes.
        if (!rewrite.removeGps && !Follow(*ifd0, kGpsIfd, gps))
            return {};
        if (!Apart({*ifd0, exif, interop, gps}))
            return {};
        Ifd first = *ifd0;

        DropThumbnail(first);
        if (rewrite.removeGps) {
            if (const std::optional<Ifd> dropped = Pointed(first, kGpsIfd))
                DropIfd(*dropped);
            RemoveEntry(first, kGpsIfd);
            if (const std::optional<std::size_t> xmp = FindEntry(first, kXmpPacket)) {
                DropValue(*xmp);
                RemoveEntry(first, kXmpPacket);
            }
        }
        SetNumber(first, kImageWidth, rewrite.width);
        SetNumber(first, kImageLength, rewrite.height);
        if (exif) {
            SetNumber(*exif, kPixelXDimension, rewrite.width);
            SetNumber(*exif, kPixelYDimension, rewrite.height);
        }

        // What stays reachable is kept as it is; what was dropped goes.
        MarkLive(Span{0, 8}); // the header
        for (const std::optional<Ifd>& kept : {std::optional<Ifd>(first), exif, interop, gps})
            if (kept)
                MarkLive(*kept);
        ClearDropped();
        ResetExifOrientation(bytes_);
        return std::move(bytes_);
    }

private:
    std::uint16_t U16(std::size_t at) const { return order_.U16(bytes_, at); }
    std::uint32_t U32(std::size_t at) const { return order_.U32(bytes_, at); }
    bool Fits(std::uint64_t offset, std::uint64_t length) const { return imaging::Fits(bytes_, offset, length); }

    // An IFD lies after the header, whose offset of IFD0 an edit of the
    // IFD would otherwise change.
    std::optional<Ifd> ReadIfd(std::uint64_t offset) const
    {
        if (offset < 8 || !Fits(offset, 2))
            return std::nullopt;
        Ifd ifd{std::size_t(offset), U16(offset)};
        if (!Fits(offset + 2, ifd.count * kTiffEntrySize))
            return std::nullopt;
        // The last IFD of a chain may end without its next offset.
        ifd.hasNext = Fits(ifd.NextAt(), 4);
        return ifd;
    }

    // Where the entry's value lies: in the entry itself or at its offset.
    Span ValueOf(std::size_t entry) const
    {
        const std::uint64_t length = TypeSize(U16(entry + 2)) * U32(entry + 4);
        if (length <= 4)
            return {entry + 8, length};
        return {U32(entry + 8), length};
    }

    bool ValuesFit(const Ifd& ifd) const
    {
        for (std::size_t i = 0; i < ifd.count; ++i)
            if (const Span value = ValueOf(ifd.Entry(i)); !Fits(value.offset, value.length))
                return false;
        return true;
    }

    static bool Overlap(Span a, Span b) { return a.offset < b.offset + b.length && b.offset < a.offset + a.length; }

    // Whether the IFDs that stay lie apart: no table shares a byte with
    // another, nor with a value that lies outside its entry, since an edit
    // of one would then change the other.
    bool Apart(const std::vector<std::optional<Ifd>>& ifds) const
    {
        for (std::size_t i = 0; i < ifds.size(); ++i) {
            if (!ifds[i])
                continue;
            for (std::size_t j = 0; j < ifds.size(); ++j) {
                if (!ifds[j])
                    continue;
                if (j > i && Overlap(ifds[i]->Table(), ifds[j]->Table()))
                    return false;
                for (std::size_t e = 0; e < ifds[j]->count; ++e) {
                    const std::size_t entry = ifds[j]->Entry(e);
                    if (const Span value = ValueOf(entry);
                        value.offset != entry + 8 && Overlap(ifds[i]->Table(), value))
                        return false;
                }
            }
        }
        return true;
    }

    std::optional<std::size_t> FindEntry(const Ifd& ifd, std::uint16_t tag) const
    {
        for (std::size_t i = 0; i < ifd.count; ++i)
            if (U16(ifd.Entry(i)) == tag)
                return ifd.Entry(i);
        return std::nullopt;
    }

    bool IsPointer(std::size_t entry) const
    {
        const std::uint16_t type = U16(entry + 2);
        return (type == kTypeLong || type == kTypeIfd) && U32(entry + 4) == 1;
    }

    // The IFD that the pointer `tag` of `ifd` leads to, when in bounds.
    std::optional<Ifd> Pointed(const Ifd& ifd, std::uint16_t tag) const
    {
        const std::optional<std::size_t> entry = FindEntry(ifd, tag);
        if (!entry || !IsPointer(*entry))
            return std::nullopt;
        return ReadIfd(U32(*entry + 8));
    }

    // The IFD that the pointer `tag` of `ifd` leads to, into `found`; false
    // when the pointer, the IFD or one of its values is damaged.
    bool Follow(const Ifd& ifd, std::uint16_t tag, std::optional<Ifd>& found) const
    {
        const std::optional<std::size_t> entry = FindEntry(ifd, tag);
        if (!entry)
            return true;
        found = IsPointer(*entry) ? ReadIfd(U32(*entry + 8)) : std::nullopt;
        return found && ValuesFit(*found);
    }

    void Drop(Span span)
    {
        if (Fits(span.offset, span.length))
            std::fill_n(dropped_.begin() + std::ptrdiff_t(span.offset), span.length, true);
    }
    void DropValue(std::size_t entry)
    {
        if (const Span value = ValueOf(entry); value.offset != entry + 8)
            Drop(value);
    }
    void DropIfd(const Ifd& ifd)
    {
        Drop(ifd.Table());
        for (std::size_t i = 0; i < ifd.count; ++i)
            DropValue(ifd.Entry(i));
    }

    // IFD1 is unlinked; what can be found of it and of its picture goes.
    void DropThumbnail(const Ifd& ifd0)
    {
        if (!ifd0.hasNext)
            return;
        const std::optional<Ifd> ifd1 = ReadIfd(U32(ifd0.NextAt()));
        order_.Put32(bytes_, ifd0.NextAt(), 0);
        if (!ifd1)
            return;
        DropIfd(*ifd1);
        const auto number = [&](std::uint16_t tag, std::size_t index) -> std::optional<std::uint64_t> {
            const std::optional<std::size_t> entry = FindEntry(*ifd1, tag);
            if (!entry)
                return std::nullopt;
            const std::uint16_t type = U16(*entry + 2);
            const Span value = ValueOf(*entry);
            const std::uint64_t size = TypeSize(type);
            if ((type != kTypeShort && type != kTypeLong) || index >= U32(*entry + 4) ||
                !Fits(value.offset + index * size, size))
                return std::nullopt;
            const std::size_t at = std::size_t(value.offset + index * size);
            return type == kTypeShort ? U16(at) : U32(at);
        };
        const auto dropData = [&](std::uint16_t offsetTag, std::uint16_t lengthTag) {
            for (std::size_t i = 0;; ++i) {
                const std::optional<std::uint64_t> offset = number(offsetTag, i), length = number(lengthTag, i);
                if (!offset || !length)
                    return;
                Drop({*offset, *length});
            }
        };
        dropData(kThumbnailOffset, kThumbnailLength);
        dropData(kStripOffsets, kStripByteCounts);
    }

    // Takes the entry out of the table, which keeps its order; the next
    // offset moves up with the entries that follow.
    void RemoveEntry(Ifd& ifd, std::uint16_t tag)
    {
        const std::optional<std::size_t> entry = FindEntry(ifd, tag);
        if (!entry)
            return;
        const std::size_t end = ifd.Table().offset + ifd.Table().length;
        std::copy(bytes_.begin() + std::ptrdiff_t(*entry + kTiffEntrySize), bytes_.begin() + std::ptrdiff_t(end),
                  bytes_.begin() + std::ptrdiff_t(*entry));
        std::fill(bytes_.begin() + std::ptrdiff_t(end - kTiffEntrySize), bytes_.begin() + std::ptrdiff_t(end), 0);
        --ifd.count;
        order_.Put16(bytes_, ifd.offset, std::uint16_t(ifd.count));
    }

    // One number, as a SHORT where it fits one that was a SHORT, otherwise
    // a LONG; either lies in the entry itself.
    void SetNumber(const Ifd& ifd, std::uint16_t tag, int value)
    {
        const std::optional<std::size_t> entry = FindEntry(ifd, tag);
        if (!entry)
            return;
        const std::uint32_t number = std::uint32_t(std::max(value, 0));
        const bool asShort = U16(*entry + 2) == kTypeShort && number <= 0xFFFF;
        order_.Put16(bytes_, *entry + 2, asShort ? kTypeShort : kTypeLong);
        order_.Put32(bytes_, *entry + 4, 1);
        order_.Put32(bytes_, *entry + 8, 0);
        if (asShort)
            order_.Put16(bytes_, *entry + 8, std::uint16_t(number));
        else
            order_.Put32(bytes_, *entry + 8, number);
    }

    void MarkLive(Span span)
    {
        std::fill_n(live_.begin() + std::ptrdiff_t(span.offset), span.length, true);
        liveEnd_ = std::max(liveEnd_, std::size_t(span.offset + span.length));
    }
    void MarkLive(const Ifd& ifd)
    {
        MarkLive(ifd.Table());
        for (std::size_t i = 0; i < ifd.count; ++i)
            if (const Span value = ValueOf(ifd.Entry(i)); value.offset != ifd.Entry(i) + 8)
                MarkLive(value);
    }

    // Dropped bytes that nothing kept shares are zeroed, and cut off where
    // they end the block (with at most a few bytes of padding among them;
    // a longer stretch that nothing known reaches may be someone's data).
    void ClearDropped()
    {
        constexpr std::size_t kPadding = 3;
        std::size_t cut = bytes_.size(), unknownRun = 0;
        for (std::size_t i = bytes_.size(); i > liveEnd_; --i) {
            if (dropped_[i - 1] && !live_[i - 1]) {
                cut = i - 1;
                unknownRun = 0;
            } else if (++unknownRun > kPadding) {
                break;
            }
        }
        for (std::size_t i = 0; i < cut; ++i)
            if (dropped_[i] && !live_[i])
                bytes_[i] = 0;
        bytes_.resize(cut);
    }

    std::vector<std::uint8_t> bytes_;
    TiffOrder order_;
    std::vector<bool> live_;
    std::vector<bool> dropped_;
    std::size_t liveEnd_ = 0;
};

} // namespace

std::vector<std::uint8_t> RewriteExif(std::span<const std::uint8_t> exif, const ExifRewrite& rewrite)
{
    const std::optional<TiffOrder> order = ReadTiffHeader(exif);
    if (!order)
        return {};
    return Rewriter(exif, *order).Run(rewrite);
}

} // namespace imaging
