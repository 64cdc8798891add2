/*
 * Builds TIFF blocks in memory and parses them back, so that a test can compare what it wrote with
 * what a separate reader finds. The builder appends IFDs to one growing byte vector. An offset
 * that points forward is first written as 0 and patched with Put32 once its target has been
 * appended, so the order of appends decides the layout. CameraExif uses this to lay out a whole
 * camera block. ReadTiffStrictly goes the other way, from the header through the linked IFDs, and
 * gives up at the first thing that does not fit.
 */
#include "TiffBuilder.h"

#include <set>

namespace imaging::test {

TiffBuilder::TiffBuilder(bool bigEndian) : bigEndian_(bigEndian)
{
    const std::uint8_t order = bigEndian ? 'M' : 'I';
    bytes = {order, order};
    Append(Encode16(42));
    // This field lies at offset 4, after two order bytes and the 16-bit 42, and completes the
    // 8-byte header.
    Append(Encode32(0)); // IFD0, set by the first AddIfd
}

TiffBytesOut TiffBuilder::Encode16(std::uint16_t v) const
{
    return bigEndian_ ? TiffBytesOut{std::uint8_t(v >> 8), std::uint8_t(v)}
                      : TiffBytesOut{std::uint8_t(v), std::uint8_t(v >> 8)};
}

TiffBytesOut TiffBuilder::Encode32(std::uint32_t v) const
{
    // Each half is already in byte order, so only the order of the halves is left to choose:
    // 0x00010203 in little-endian is 03 02, then 01 00.
    TiffBytesOut high = Encode16(std::uint16_t(v >> 16)), low = Encode16(std::uint16_t(v));
    TiffBytesOut out = bigEndian_ ? high : low;
    const TiffBytesOut& second = bigEndian_ ? low : high;
    out.insert(out.end(), second.begin(), second.end());
    return out;
}

TiffEntry TiffBuilder::Short(std::uint16_t tag, std::uint16_t value) const { return {tag, 3, 1, Encode16(value)}; }
TiffEntry TiffBuilder::Long(std::uint16_t tag, std::uint32_t value) const { return {tag, 4, 1, Encode32(value)}; }

TiffEntry TiffBuilder::Rationals(std::uint16_t tag, const std::vector<std::uint32_t>& numbers) const
{
    // The count is in pairs, not numbers: {48, 1, 51, 1, 2412, 100} gives count 3 and 24 bytes.
    // Pass an even number of values.
    TiffEntry entry{tag, 5, std::uint32_t(numbers.size() / 2), {}};
    for (std::uint32_t n : numbers) {
        const TiffBytesOut encoded = Encode32(n);
        entry.value.insert(entry.value.end(), encoded.begin(), encoded.end());
    }
    return entry;
}

TiffEntry TiffBuilder::Ascii(std::uint16_t tag, const std::string& text) const
{
    // The count includes the NUL, so "R98" has count 4 and still fits inside its entry.
    TiffEntry entry{tag, 2, std::uint32_t(text.size() + 1), TiffBytesOut(text.begin(), text.end())};
    entry.value.push_back(0);
    return entry;
}

TiffEntry TiffBuilder::Undefined(std::uint16_t tag, const TiffBytesOut& data) const
{
    return {tag, 7, std::uint32_t(data.size()), data};
}

std::size_t TiffBuilder::Append(const TiffBytesOut& data)
{
    const std::size_t at = bytes.size();
    bytes.insert(bytes.end(), data.begin(), data.end());
    return at;
}

void TiffBuilder::Put16(std::size_t at, std::uint16_t value)
{
    // Overwrites bytes that exist already and never grows the block, so the whole value must lie
    // within it.
    const TiffBytesOut encoded = Encode16(value);
    std::copy(encoded.begin(), encoded.end(), bytes.begin() + std::ptrdiff_t(at));
}

void TiffBuilder::Put32(std::size_t at, std::uint32_t value)
{
    const TiffBytesOut encoded = Encode32(value);
    std::copy(encoded.begin(), encoded.end(), bytes.begin() + std::ptrdiff_t(at));
}

std::size_t TiffBuilder::NextField(std::size_t ifd) const
{
    // The entry count is read back from the block itself. An IFD at 8 with 7 entries has its next
    // offset at 8 + 2 + 84 = 94.
    const std::size_t count = bigEndian_ ? bytes[ifd] << 8 | bytes[ifd + 1] : bytes[ifd + 1] << 8 | bytes[ifd];
    return ifd + 2 + count * 12;
}

std::size_t TiffBuilder::AddIfd(const std::vector<TiffEntry>& entries)
{
    if (bytes.size() % 2)
        bytes.push_back(0); // offsets are even
    const std::size_t ifd = Append(Encode16(std::uint16_t(entries.size())));
    if (firstIfd_)
        Put32(4, std::uint32_t(ifd));
    firstIfd_ = false;
    std::vector<std::size_t> outOfLine;
    for (const TiffEntry& entry : entries) {
        Append(Encode16(entry.tag));
        Append(Encode16(entry.type));
        Append(Encode32(entry.count));
        // A short value sits at the start of the field with zeros after it: a big-endian SHORT 6
        // becomes 00 06 00 00. A longer one leaves four zeros, to be patched below.
        TiffBytesOut field = entry.value.size() <= 4 ? entry.value : TiffBytesOut{};
        field.resize(4, 0);
        // Recorded for short values too, so that the index matches the one in entries. Offsets
        // stay valid when the vector reallocates, where iterators would not.
        outOfLine.push_back(Append(field));
    }
    // Must directly follow the table, before any value, because NextField computes its place from
    // the entry count alone.
    Append(Encode32(0));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].value.size() <= 4)
            continue;
        if (bytes.size() % 2)
            bytes.push_back(0);
        // Append finishes before Put32 starts, so the patch works on the block after it has grown.
        Put32(outOfLine[i], std::uint32_t(Append(entries[i].value)));
    }
    return ifd;
}

using namespace tags;

// Bytes no other part of the block holds, to find them again.
const TiffBytesOut kCameraThumbnail = [] {
    // The result is 2 + 60 + 2 = 64 bytes long, the length that CameraExif writes into entry
    // 0x0202. Change both together.
    TiffBytesOut b = {0xFF, 0xD8};
    for (int i = 0; i < 60; ++i)
        b.push_back(std::uint8_t(0xA0 + i % 7));
    b.insert(b.end(), {0xFF, 0xD9});
    return b;
}();
const std::vector<std::uint32_t> kCameraLatitude = {48, 1, 51, 1, 2412, 100}; // 48° 51' 24.12"
const TiffBytesOut kCameraMakerNote = {'M', 'a', 'k', 'e', 'r', 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};

// The indexes given to ValueField are positions in the entry lists, so inserting or moving an
// entry means adjusting them. In IFD0 the Exif pointer is entry 5 and the GPS pointer entry 6.
// IFD0 starts at 8, right after the header, so the Exif pointer's value field is at 8 + 2 + 60 + 8
// = 78.
CameraExifBlock CameraExif(bool bigEndian, CameraLayout layout)
{
    TiffBuilder b(bigEndian);
    const std::size_t ifd0 =
        b.AddIfd({b.Short(kImageWidth, 1920), b.Long(kImageLength, 1200), b.Ascii(kDescription, "A photo of the bay"),
                  b.Short(kOrientation, 6), b.Undefined(kXmpPacket, TiffBytesOut{'<', 'x', '/', '>', ' ', ' '}),
                  b.Long(kExifPointer, 0), b.Long(kGpsPointer, 0)});
    const std::size_t exif = b.AddIfd({b.Rationals(0x829A, {1, 250}), b.Short(kPixelX, 1920), b.Long(kPixelY, 1200),
                                       b.Long(kInteropPointer, 0), b.Undefined(kMakerNote, kCameraMakerNote)});
    b.Put32(TiffBuilder::ValueField(ifd0, 5), std::uint32_t(exif));
    b.Put32(TiffBuilder::ValueField(exif, 3), std::uint32_t(b.AddIfd({b.Ascii(0x0001, "R98")})));
    // Runs once for either layout. Only the place of the GPS IFD in the block changes, as the
    // pointer in IFD0 is patched either way.
    const auto addGps = [&] {
        const std::size_t gps = b.AddIfd({b.Undefined(0x0000, TiffBytesOut{2, 3, 0, 0}), b.Ascii(0x0001, "N"),
                                          b.Rationals(0x0002, kCameraLatitude)});
        b.Put32(TiffBuilder::ValueField(ifd0, 6), std::uint32_t(gps));
    };
    if (layout == CameraLayout::ThumbnailLast)
        addGps();
    const std::size_t ifd1 =
        b.AddIfd({b.Short(0x0103, 6), b.Rationals(0x011A, {72, 1}), b.Long(0x0201, 0), b.Long(0x0202, 64)});
    b.Put32(b.NextField(ifd0), std::uint32_t(ifd1));
    b.Put32(TiffBuilder::ValueField(ifd1, 2), std::uint32_t(b.Append(kCameraThumbnail)));
    if (layout == CameraLayout::GpsLast)
        addGps();
    return {b.bytes, ifd0};
}

namespace {

// U16 and U32 do not check bounds, so callers must have established with Fits that the bytes
// exist. Use a new reader for each block, since seen remembers the offsets visited.
struct StrictReader {
    std::span<const std::uint8_t> block;
    bool bigEndian;
    std::set<std::size_t> seen;

    bool Fits(std::uint64_t at, std::uint64_t length) const
    {
        // Subtracting instead of adding at and length keeps a huge length from wrapping round. In
        // a block of 100 bytes, 8 bytes at 96 fail because only 4 are left.
        return at <= block.size() && length <= block.size() - at;
    }
    std::uint32_t U16(std::size_t at) const
    {
        return bigEndian ? block[at] << 8 | block[at + 1] : block[at + 1] << 8 | block[at];
    }
    std::uint32_t U32(std::size_t at) const
    {
        return bigEndian ? U16(at) << 16 | U16(at + 2) : U16(at + 2) << 16 | U16(at);
    }

    // The IFD's entries and its next offset, or none.
    std::optional<std::pair<ReadIfd, std::uint32_t>> Ifd(std::size_t at)
    {
        static const std::map<std::uint16_t, std::uint64_t> sizes = {
            {1, 1}, {2, 1}, {3, 2}, {4, 4}, {5, 8}, {6, 1}, {7, 1}, {8, 2}, {9, 4}, {10, 8}, {11, 4}, {12, 8}, {13, 4}};
        // The offset is recorded before anything is read, so a chain that leads back to an earlier
        // IFD ends here instead of looping.
        if (!seen.insert(at).second || !Fits(at, 2))
            return std::nullopt;
        const std::size_t count = U16(at);
        // Covers the whole table and the next offset at once, 40 bytes for 3 entries, so the reads
        // in the loop need no check of their own.
        if (!Fits(at + 2, count * 12 + 4))
            return std::nullopt;
        ReadIfd entries;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t entry = at + 2 + i * 12;
            // The offset starts as the entry's own value field, which is right for values of up to
            // 4 bytes. Longer ones replace it below.
            ReadValue value{std::uint16_t(U16(entry + 2)), U32(entry + 4), {}, entry + 8};
            const auto size = sizes.find(value.type);
            if (size == sizes.end())
                return std::nullopt;
            // Computed in 64 bits, since a count near the 32-bit limit times 8 would wrap to a
            // small length and pass the check.
            const std::uint64_t length = size->second * value.count;
            if (length > 4)
                value.offset = U32(entry + 8);
            if (!Fits(value.offset, length))
                return std::nullopt;
            value.bytes.assign(block.begin() + std::ptrdiff_t(value.offset),
                               block.begin() + std::ptrdiff_t(value.offset + length));
            entries[std::uint16_t(U16(entry))] = value;
        }
        return std::pair{entries, U32(at + 2 + count * 12)};
    }

    bool Follow(ReadTiff& tiff, const std::string& from, std::uint16_t tag, const std::string& name)
    {
        const auto pointer = tiff[from].find(tag);
        // A missing pointer is no error: the IFD is simply left out of the result.
        if (pointer == tiff[from].end())
            return true;
        const std::optional<std::uint32_t> at = NumberOf(pointer->second, bigEndian);
        // NumberOf accepts a SHORT as well, so the type is checked separately.
        if (!at || pointer->second.type != 4)
            return false;
        const auto ifd = Ifd(*at);
        if (!ifd)
            return false;
        tiff[name] = ifd->first;
        return true;
    }
};

} // namespace

std::optional<std::uint32_t> NumberOf(const ReadValue& value, bool bigEndian)
{
    if (value.count != 1 || (value.type != 3 && value.type != 4))
        return std::nullopt;
    const TiffBytesOut& b = value.bytes;
    // Relies on bytes holding the full 2 or 4 bytes of its type, as the reader's values do. A
    // value filled in by hand must keep to that.
    if (value.type == 3)
        return bigEndian ? b[0] << 8 | b[1] : b[1] << 8 | b[0];
    return bigEndian ? std::uint32_t(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3]
                     : std::uint32_t(b[3]) << 24 | b[2] << 16 | b[1] << 8 | b[0];
}

std::optional<ReadTiff> ReadTiffStrictly(std::span<const std::uint8_t> block)
{
    // Eight bytes cover the whole header, which makes the unchecked reads at 2 and 4 below valid.
    if (block.size() < 8 || !((block[0] == 'I' && block[1] == 'I') || (block[0] == 'M' && block[1] == 'M')))
        return std::nullopt;
    StrictReader reader{block, block[0] == 'M', {}};
    if (reader.U16(2) != 42)
        return std::nullopt;
    ReadTiff tiff;
    const auto ifd0 = reader.Ifd(reader.U32(4));
    if (!ifd0)
        return std::nullopt;
    tiff["0"] = ifd0->first;
    // A next offset of 0 ends the chain, so a block without IFD1 is accepted and has no "1" in the
    // result.
    if (ifd0->second != 0) {
        const auto ifd1 = reader.Ifd(ifd0->second);
        if (!ifd1)
            return std::nullopt;
        tiff["1"] = ifd1->first;
    }
    // The order matters: the Interop pointer lies in the Exif IFD, so that one has to be in tiff
    // before it can be searched.
    if (!reader.Follow(tiff, "0", 0x8769, "exif") || !reader.Follow(tiff, "0", 0x8825, "gps") ||
        (tiff.count("exif") && !reader.Follow(tiff, "exif", 0xA005, "interop")))
        return std::nullopt;
    return tiff;
}

} // namespace imaging::test
