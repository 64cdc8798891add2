// The EXIF of an output picture: its sizes, no embedded thumbnail, the GPS
// position left out when asked, and a damaged block never written.
#include "imaging/ExifRewrite.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "TiffBuilder.h"
#include "imaging/Exif.h"

namespace imaging {
namespace {

using test::CameraExif;
using test::CameraExifBlock;
using test::CameraLayout;
using test::kCameraLatitude;
using test::kCameraMakerNote;
using test::kCameraThumbnail;
using test::NumberOf;
using test::ReadTiffStrictly;
using test::TiffBuilder;
using Bytes = std::vector<std::uint8_t>;

using namespace test::tags;

// Searches the raw bytes at every offset, so it also finds remains that no IFD points to any more.
bool Holds(const Bytes& block, const Bytes& part)
{
    return std::search(block.begin(), block.end(), part.begin(), part.end()) != block.end();
}

// One combination of byte order, block layout and GPS choice. The layout matters because the part
// that ends the block can be cut off, while a part in the middle can only be zeroed.
struct RewriteCase {
    bool bigEndian;
    CameraLayout layout;
    bool removeGps;
};

// Found by GoogleTest through argument-dependent lookup, so a failing case is named in words, such
// as "MM GPS last without GPS".
void PrintTo(const RewriteCase& c, std::ostream* os)
{
    *os << (c.bigEndian ? "MM" : "II") << (c.layout == CameraLayout::GpsLast ? " GPS last" : " thumbnail last")
        << (c.removeGps ? " without GPS" : "");
}

class ExifRewriteTest : public testing::TestWithParam<RewriteCase> {};

// Rewrites a full camera block, then reads both input and output with the strict reader, so that
// what was kept is compared entry by entry and what was dropped is also searched for in the raw
// bytes.
TEST_P(ExifRewriteTest, GivesTheOutputsSizeDropsTheThumbnailAndKeepsTheRestWhereItWas)
{
    const RewriteCase& c = GetParam();
    const CameraExifBlock camera = CameraExif(c.bigEndian, c.layout);
    const Bytes out = RewriteExif(camera.block, {640, 400, c.removeGps});
    // The reader's result is keyed by directory name, then by tag. The ASSERT must come before the
    // lookups, since an unreadable block gives nothing to dereference.
    const auto read = ReadTiffStrictly(out);
    ASSERT_TRUE(read) << "the result is a sound TIFF structure";
    const auto before = ReadTiffStrictly(camera.block);
    ASSERT_TRUE(before);

    EXPECT_FALSE(read->count("1")) << "no IFD1";
    EXPECT_FALSE(Holds(out, kCameraThumbnail)) << "nor its picture";
    // What goes is cut off where it ended the block, and zeroed elsewhere.
    if (c.layout == CameraLayout::ThumbnailLast || c.removeGps) {
        EXPECT_LT(out.size(), camera.block.size());
    } else {
        // With the GPS last and kept, the thumbnail lies before data that stays, so its bytes are
        // blanked and the length does not change.
        EXPECT_EQ(out.size(), camera.block.size());
    }
    EXPECT_EQ(NumberOf(read->at("0").at(kImageWidth), c.bigEndian), 640u);
    EXPECT_EQ(NumberOf(read->at("0").at(kImageLength), c.bigEndian), 400u);
    EXPECT_EQ(NumberOf(read->at("exif").at(kPixelX), c.bigEndian), 640u);
    EXPECT_EQ(NumberOf(read->at("exif").at(kPixelY), c.bigEndian), 400u);
    EXPECT_EQ(ReadExifOrientation(out), 1);
    // Everything else is as it was, the maker note at its own offset.
    EXPECT_EQ(read->at("0").at(kDescription).bytes, before->at("0").at(kDescription).bytes);
    EXPECT_EQ(read->at("exif").at(kMakerNote).bytes, kCameraMakerNote);
    // Maker notes often hold offsets counted from the start of the TIFF block, so the same bytes
    // at another place could still be broken. That is why the offset is compared as well as the
    // content.
    EXPECT_EQ(read->at("exif").at(kMakerNote).offset, before->at("exif").at(kMakerNote).offset);
    EXPECT_EQ(read->at("exif").at(0x829A).bytes, before->at("exif").at(0x829A).bytes);
    EXPECT_EQ(read->at("interop"), before->at("interop"));

    // The position's bytes as they would be stored in this byte order. Only the value is used, so
    // the tag 0 has no effect.
    const Bytes latitude = TiffBuilder(c.bigEndian).Rationals(0, kCameraLatitude).value;
    if (c.removeGps) {
        EXPECT_FALSE(read->count("gps"));
        EXPECT_FALSE(read->at("0").count(kGpsPointer));
        EXPECT_FALSE(read->at("0").count(kXmpPacket)) << "an XMP packet in IFD0 may hold the position";
        EXPECT_FALSE(Holds(out, latitude)) << "no byte of the position is left";
    } else {
        // Compares the whole directory as read, not just one tag.
        EXPECT_EQ(read->at("gps"), before->at("gps"));
        EXPECT_EQ(read->at("0").at(kXmpPacket).bytes, before->at("0").at(kXmpPacket).bytes);
    }
    // The output is a valid input for the same target: nothing is left to cut, blank or resize.
    EXPECT_EQ(RewriteExif(out, {640, 400, c.removeGps}), out) << "a second rewrite changes nothing";
}

// Seven of the eight combinations: the GPS last and kept is run in MM order only.
INSTANTIATE_TEST_SUITE_P(Layouts, ExifRewriteTest,
                         testing::Values(RewriteCase{false, CameraLayout::ThumbnailLast, false},
                                         RewriteCase{true, CameraLayout::ThumbnailLast, false},
                                         RewriteCase{false, CameraLayout::ThumbnailLast, true},
                                         RewriteCase{true, CameraLayout::ThumbnailLast, true},
                                         RewriteCase{false, CameraLayout::GpsLast, true},
                                         RewriteCase{true, CameraLayout::GpsLast, true},
                                         RewriteCase{true, CameraLayout::GpsLast, false}));

// A SHORT ends at 65535, and 70000 squeezed into one would read back as 4464. The height 3 would
// fit a SHORT, yet both height entries are expected to be LONG (type 4), so the type does not
// simply follow the value.
TEST(ExifRewrite, ASizeBeyondAShortIsWrittenAsALong)
{
    for (bool bigEndian : {false, true}) {
        const Bytes out = RewriteExif(CameraExif(bigEndian).block, {70000, 3, false});
        const auto read = ReadTiffStrictly(out);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->at("0").at(kImageWidth).type, 4);
        EXPECT_EQ(NumberOf(read->at("0").at(kImageWidth), bigEndian), 70000u);
        EXPECT_EQ(read->at("exif").at(kPixelY).type, 4) << "a LONG stays a LONG";
        EXPECT_EQ(read->at("0").at(kImageLength).type, 4);
        EXPECT_EQ(NumberOf(read->at("exif").at(kPixelX), bigEndian), 70000u);
    }
}

TEST(ExifRewrite, ABlockWithoutTheOptionalPartsIsRewrittenAsItIs)
{
    // There are no size entries, Exif IFD, GPS or IFD1 here. The expected block differs from the
    // input only by its orientation, so the rewrite must not add the missing size entries, and
    // removing an absent GPS must do no harm.
    TiffBuilder b(true);
    b.AddIfd({b.Ascii(kDescription, "only this"), b.Short(kOrientation, 3)});
    const Bytes out = RewriteExif(b.bytes, {10, 10, true});
    Bytes expected = b.bytes;
    ResetExifOrientation(expected);
    EXPECT_EQ(out, expected);
}

// Damage the rewrite meets. Parts that stay must be sound, or the whole
// block goes; parts that go (IFD1, and the GPS IFD when it is removed) may
// be damaged.
struct Damage {
    // Also the suffix of the generated test's name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    // A plain function pointer, so the lambdas below cannot capture. It runs once for each byte
    // order on a builder that already holds the camera's bytes, and must work out its positions
    // from its two arguments.
    void (*apply)(TiffBuilder& b, const CameraExifBlock& camera);
    // Decides whether damage to the GPS part counts: the same bad pointer is fatal when the GPS is
    // kept and harmless when it goes.
    bool removeGps;
    bool dropped; // the result is empty
};

// Prints the name in place of the raw bytes of the struct.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class DamagedExifTest : public testing::TestWithParam<Damage> {};

// Offsets read back from the camera's own block, to aim the damage.
std::size_t PointerField(const CameraExifBlock& camera, std::uint16_t tag, bool bigEndian)
{
    // The IFD starts with a two-byte entry count in the block's own byte order.
    const std::size_t count = bigEndian ? camera.block[camera.ifd0] << 8 | camera.block[camera.ifd0 + 1]
                                        : camera.block[camera.ifd0 + 1] << 8 | camera.block[camera.ifd0];
    for (std::size_t i = 0; i < count; ++i) {
        // Entries are 12 bytes long: tag (2), type (2), count (4), value or offset (4). With IFD0
        // at 8, the second entry starts at 22 and its value field is at 30.
        const std::size_t entry = camera.ifd0 + 2 + i * 12;
        const unsigned t = bigEndian ? camera.block[entry] << 8 | camera.block[entry + 1]
                                     : camera.block[entry + 1] << 8 | camera.block[entry];
        if (t == tag)
            return entry + 8;
    }
    // Zero means the tag is absent. The cases below use the result unchecked, so a tag they ask
    // for must be in the camera's IFD0; otherwise they would write at the block's header.
    return 0;
}

// The top byte is widened before its shift, because a byte of 0x80 or more shifted by 24 would not
// fit a signed int. The four bytes from `at` must lie inside the block.
std::uint32_t Read32(const Bytes& b, std::size_t at, bool bigEndian)
{
    return bigEndian ? std::uint32_t(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]
                     : std::uint32_t(b[at + 3]) << 24 | b[at + 2] << 16 | b[at + 1] << 8 | b[at];
}

// Damages a fresh copy for each byte order. A case marked as dropped must give an empty result; in
// the others the rest of the block must come out sound, without IFD1 and with the new width, so
// dropping everything would not pass.
TEST_P(DamagedExifTest, NeverWritesADamagedBlock)
{
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "MM" : "II");
        const CameraExifBlock camera = CameraExif(bigEndian);
        TiffBuilder b(bigEndian);
        // The builder gets a copy, so `camera` stays intact and PointerField still finds its way
        // while the damage is applied.
        b.bytes = camera.block;
        GetParam().apply(b, camera);
        const Bytes out = RewriteExif(b.bytes, {640, 400, GetParam().removeGps});
        if (GetParam().dropped) {
            EXPECT_TRUE(out.empty());
            continue;
        }
        const auto read = ReadTiffStrictly(out);
        ASSERT_TRUE(read);
        EXPECT_FALSE(read->count("1"));
        EXPECT_EQ(NumberOf(read->at("exif").at(kPixelX), bigEndian), 640u);
    }
}

// Reads the order mark from the block itself, so it holds only while the first byte is undamaged.
bool BigEndian(const TiffBuilder& b) { return b.bytes[0] == 'M'; }

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedExifTest,
    testing::Values(
        Damage{"notTiff", [](TiffBuilder& b, const CameraExifBlock&) { b.bytes[0] = 'X'; }, false, true},
        Damage{"wrongMagic", [](TiffBuilder& b, const CameraExifBlock&) { b.Put16(2, 43); }, false, true},
        Damage{"ifd0Outside", [](TiffBuilder& b, const CameraExifBlock&) { b.Put32(4, 0xFFFFFFF0); }, false, true},
        Damage{"ifd0TooManyEntries", [](TiffBuilder& b, const CameraExifBlock& c) { b.Put16(c.ifd0, 0xFFFF); }, false,
               true},
        Damage{
            "ifd0ValueOutside",
            [](TiffBuilder& b, const CameraExifBlock& c) { b.Put32(TiffBuilder::ValueField(c.ifd0, 2), 0xFFFFFFFF); },
            false, true},
        Damage{"hugeCountOfRationals",
               [](TiffBuilder& b, const CameraExifBlock& c) {
                   // The count lies four bytes before the value field. Only the count becomes
                   // huge; the offset stays as it was, so checking the offset alone would not
                   // notice.
                   b.Put32(TiffBuilder::ValueField(c.ifd0, 2) - 4, 0xFFFFFFFF);
               },
               false, true},
        Damage{"exifPointerOutside",
               [](TiffBuilder& b, const CameraExifBlock& c) {
                   b.Put32(PointerField(c, kExifPointer, BigEndian(b)), 1u << 30);
               },
               false, true},
        Damage{"exifPointerNotALong",
               [](TiffBuilder& b, const CameraExifBlock& c) {
                   // The type lies six bytes before the value field. The pointer's offset is still
                   // good, so only a check of the type can refuse it.
                   b.Put16(PointerField(c, kExifPointer, BigEndian(b)) - 6, 7);
               },
               false, true},
        Damage{"exifValueOutside",
               [](TiffBuilder& b, const CameraExifBlock& c) {
                   const std::size_t exif = Read32(b.bytes, PointerField(c, kExifPointer, BigEndian(b)), BigEndian(b));
                   // This offset is itself inside the block but leaves just four bytes after it. A
                   // value stored by offset is longer than four bytes, so it would start inside
                   // and run past the end.
                   b.Put32(TiffBuilder::ValueField(exif, 4), std::uint32_t(b.bytes.size() - 4));
               },
               false, true},
        Damage{"interopOutside",
               [](TiffBuilder& b, const CameraExifBlock& c) {
                   const std::size_t exif = Read32(b.bytes, PointerField(c, kExifPointer, BigEndian(b)), BigEndian(b));
                   // The first offset past the end: the smallest one that is out of bounds.
                   b.Put32(TiffBuilder::ValueField(exif, 3), std::uint32_t(b.bytes.size()));
               },
               false, true},
        // A value or an IFD that shares the bytes of a table.
        Damage{"valueInsideTheTable",
               [](TiffBuilder& b, const CameraExifBlock& c) {
                   // IFD0's entries start two bytes after its beginning, so this points at the
                   // type field of the first one. It is within bounds, and only a check for
                   // overlap can catch it.
                   b.Put32(TiffBuilder::ValueField(c.ifd0, 2), std::uint32_t(c.ifd0 + 4));
               },
               false, true},
        Damage{"exifIsIfd0",
               [](TiffBuilder& b, const CameraExifBlock& c) {
                   // Both uses of the IFD are in bounds, but they claim the same bytes under two
                   // roles.
                   b.Put32(PointerField(c, kExifPointer, BigEndian(b)), std::uint32_t(c.ifd0));
               },
               false, true},
        Damage{"keptGpsOutside",
               [](TiffBuilder& b, const CameraExifBlock& c) {
                   b.Put32(PointerField(c, kGpsPointer, BigEndian(b)), 0xFFFF);
               },
               false, true},
        Damage{"removedGpsOutside",
               [](TiffBuilder& b, const CameraExifBlock& c) {
                   // The same damage as in keptGpsOutside; only removeGps differs, and with it the
                   // expected result.
                   b.Put32(PointerField(c, kGpsPointer, BigEndian(b)), 0xFFFF);
               },
               true, false},
        Damage{"removedGpsValueOutside",
               [](TiffBuilder& b, const CameraExifBlock& c) {
                   const std::size_t gps = Read32(b.bytes, PointerField(c, kGpsPointer, BigEndian(b)), BigEndian(b));
                   // Here the GPS IFD can be reached and one of its values cannot. The IFD is
                   // going anyway, so the block must survive.
                   b.Put32(TiffBuilder::ValueField(gps, 2), 0x7FFFFFFF);
               },
               true, false},
        Damage{"ifd1Outside", [](TiffBuilder& b, const CameraExifBlock& c) { b.Put32(b.NextField(c.ifd0), 0x10000); },
               false, false},
        // IFD0 reached again as IFD1.
        Damage{"ifd1IsIfd0",
               [](TiffBuilder& b, const CameraExifBlock& c) { b.Put32(b.NextField(c.ifd0), std::uint32_t(c.ifd0)); },
               false, false},
        Damage{"thumbnailOutside",
               [](TiffBuilder& b, const CameraExifBlock& c) {
                   // IFD1 has no tag of its own: it is reached through the next-IFD field that
                   // follows IFD0's entries.
                   const std::size_t ifd1 = Read32(b.bytes, b.NextField(c.ifd0), BigEndian(b));
                   // The largest offset there is: adding a length to it in 32 bits wraps round, as
                   // 0xFFFFFFFF + 2 gives 1, and would seem to be in bounds.
                   b.Put32(TiffBuilder::ValueField(ifd1, 3), 0xFFFFFFFF);
               },
               false, false}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// Every cut and every byte spoiled, with and without the GPS: nothing
// reads outside the block, and what comes out is empty or sound.
TEST(ExifRewrite, EveryCutAndEverySpoiltByteGivesASoundBlockOrNone)
{
    for (bool bigEndian : {false, true}) {
        const Bytes whole = CameraExif(bigEndian).block;
        std::vector<Bytes> inputs;
        // Stops one short of the full size, so each of these inputs lacks at least its last byte.
        for (std::size_t size = 0; size < whole.size(); ++size)
            inputs.emplace_back(whole.begin(), whole.begin() + std::ptrdiff_t(size));
        // Three values for each byte: all bits clear, all bits set, and the lowest bit flipped,
        // which turns a count, type or offset into a near neighbour. Where the byte is already
        // 0x00 or 0xFF, one of the three inputs is the undamaged block.
        for (std::size_t at = 0; at < whole.size(); ++at)
            for (std::uint8_t value : {std::uint8_t(0x00), std::uint8_t(0xFF), std::uint8_t(whole[at] ^ 0x01)}) {
                Bytes spoilt = whole;
                spoilt[at] = value;
                inputs.push_back(spoilt);
            }
        for (const Bytes& input : inputs)
            for (bool removeGps : {false, true}) {
                const Bytes out = RewriteExif(input, {640, 400, removeGps});
                if (out.empty())
                    continue;
                // Reads as "if the input was readable, so is the output". When the strict reader
                // refuses the input, the output's structure is not judged here.
                ASSERT_TRUE(ReadTiffStrictly(out) || !ReadTiffStrictly(input))
                    << "a block the strict reader reads stays readable (size " << input.size() << ")";
                // The rewrite may cut or blank but must not make the block longer.
                EXPECT_LE(out.size(), input.size());
                // The output may be unreadable when the input was, so this is asked again before
                // looking inside the result.
                if (removeGps && ReadTiffStrictly(out)) {
                    EXPECT_FALSE(ReadTiffStrictly(out)->count("gps"));
                }
            }
    }
}

} // namespace
} // namespace imaging
