#pragma once
// EXIF TIFF structures built entry by entry, in either byte order, and read
// back by a strict reader of the test's own.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace imaging::test {

using TiffBytesOut = std::vector<std::uint8_t>;

// One IFD entry: the value's bytes already in the block's byte order.
struct TiffEntry {
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    TiffBytesOut value;
};

class TiffBuilder {
public:
    explicit TiffBuilder(bool bigEndian);

    TiffEntry Short(std::uint16_t tag, std::uint16_t value) const;
    TiffEntry Long(std::uint16_t tag, std::uint32_t value) const;
    TiffEntry Rationals(std::uint16_t tag, const std::vector<std::uint32_t>& numbersAndDivisors) const;
    TiffEntry Ascii(std::uint16_t tag, const std::string& text) const; // the NUL added
    TiffEntry Undefined(std::uint16_t tag, const TiffBytesOut& bytes) const;

    // Appends the IFD (table, next offset 0, then the values that do not
    // fit their entry) and gives its offset. IFD0 is the first one added.
    std::size_t AddIfd(const std::vector<TiffEntry>& entries);
    std::size_t Append(const TiffBytesOut& bytes);
    // The offset of the value field of entry `index` of the IFD at `ifd`,
    // and of its next-IFD offset.
    static std::size_t ValueField(std::size_t ifd, std::size_t index) { return ifd + 2 + index * 12 + 8; }
    std::size_t NextField(std::size_t ifd) const;
    void Put16(std::size_t at, std::uint16_t value);
    void Put32(std::size_t at, std::uint32_t value);

    TiffBytesOut bytes;

private:
    TiffBytesOut Encode16(std::uint16_t value) const;
    TiffBytesOut Encode32(std::uint32_t value) const;
    bool bigEndian_;
    bool firstIfd_ = true;
};

namespace tags {
constexpr std::uint16_t kImageWidth = 0x0100, kImageLength = 0x0101, kDescription = 0x010E, kOrientation = 0x0112;
constexpr std::uint16_t kXmpPacket = 0x02BC, kExifPointer = 0x8769, kGpsPointer = 0x8825;
constexpr std::uint16_t kPixelX = 0xA002, kPixelY = 0xA003, kInteropPointer = 0xA005, kMakerNote = 0x927C;
} // namespace tags

// Where the parts of a camera's block lie, in the order they are laid out.
enum class CameraLayout {
    ThumbnailLast, // IFD0, Exif, Interop, GPS, IFD1, thumbnail: most cameras
    GpsLast,       // IFD0, Exif, Interop, IFD1, thumbnail, GPS
};

struct CameraExifBlock {
    TiffBytesOut block;
    std::size_t ifd0 = 0;
};

// A camera's EXIF of a 1920 x 1200 photo turned by 6, with a maker note,
// an Interop IFD, a GPS position, an XMP packet in IFD0 and a thumbnail.
CameraExifBlock CameraExif(bool bigEndian, CameraLayout layout = CameraLayout::ThumbnailLast);
// Parts of it no other part holds, to look for them.
extern const TiffBytesOut kCameraThumbnail;
extern const std::vector<std::uint32_t> kCameraLatitude; // numerators and divisors
extern const TiffBytesOut kCameraMakerNote;

// What the strict reader found: per IFD ("0", "1", "exif", "gps",
// "interop") its entries by tag, each value's bytes and offset.
struct ReadValue {
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    TiffBytesOut bytes;
    std::size_t offset = 0; // where the value lies in the block
    bool operator==(const ReadValue&) const = default;
};
using ReadIfd = std::map<std::uint16_t, ReadValue>;
using ReadTiff = std::map<std::string, ReadIfd>;

// None when anything reachable lies outside the block, when an IFD is
// reached twice, or when a pointer is not one LONG.
std::optional<ReadTiff> ReadTiffStrictly(std::span<const std::uint8_t> block);
// The value of a SHORT or LONG entry of count 1.
std::optional<std::uint32_t> NumberOf(const ReadValue& value, bool bigEndian);

} // namespace imaging::test
