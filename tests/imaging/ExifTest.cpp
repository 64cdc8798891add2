/*
 * Checks reading and resetting the EXIF orientation on small hand-made blocks. Each test builds a
 * block with ExifWithOrientation, damages or cuts it at offsets worked out from that layout, and
 * passes it to ReadExifOrientation and ResetExifOrientation. Reading must fall back to 1 for
 * whatever it cannot use, and resetting must leave a damaged block byte for byte as it was. The
 * constants below depend on the order in which the helper writes its fields.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CodecTestSupport.h"
#include "imaging/Exif.h"

namespace imaging {
namespace {

using test::ExifWithOrientation;

// Offsets in ExifWithOrientation's layout: header (8), entry count (2),
// first entry (12), then tag, type and count of the second before its
// value field, which ends the entry table.
constexpr std::size_t kValueAt = 8 + 2 + 12 + 8;
// 30 + 4 = 34. The four bytes of the next-IFD offset follow, and reading the orientation must not
// need them.
constexpr std::size_t kEntriesEnd = kValueAt + 4;

TEST(Exif, ReadsEveryOrientationInBothByteOrders)
{
    for (bool bigEndian : {false, true})
        for (int orientation = 1; orientation <= 8; ++orientation) {
            SCOPED_TRACE(std::to_string(orientation) + (bigEndian ? " MM" : " II"));
            EXPECT_EQ(ReadExifOrientation(ExifWithOrientation(orientation, bigEndian)), orientation);
        }
}

TEST(Exif, FallsBackToOneForOddValuesAndDamagedBlocks)
{
    // The damaged blocks start from orientation 6, so a reader that ignored the damage would
    // return 6 and not the expected 1.
    std::vector<std::uint8_t> wrongType = ExifWithOrientation(6, false);
    wrongType[kValueAt - 6] = 4; // LONG in place of SHORT
    std::vector<std::uint8_t> wrongCount = ExifWithOrientation(6, false);
    wrongCount[kValueAt - 4] = 2;
    std::vector<std::uint8_t> badMagic = ExifWithOrientation(6, false);
    badMagic[2] = 43;
    std::vector<std::uint8_t> ifdOutside = ExifWithOrientation(6, true);
    // The highest byte of a big-endian offset, which turns 8 into 0x7F000008.
    ifdOutside[4] = 0x7F; // IFD0 offset far past the end
    std::vector<std::uint8_t> hugeCount = ExifWithOrientation(6, true);
    hugeCount[8] = 0xFF, hugeCount[9] = 0xFF; // 65535 entries in a 40-byte block
    struct Case {
        const char* name;
        std::vector<std::uint8_t> exif;
    } cases[] = {{"empty", {}},
                 {"value 0", ExifWithOrientation(0, false)},
                 {"value 9", ExifWithOrientation(9, true)},
                 {"type LONG", wrongType},
                 {"count 2", wrongCount},
                 {"bad magic", badMagic},
                 {"not TIFF", std::vector<std::uint8_t>(40, 'x')},
                 {"IFD outside", ifdOutside},
                 {"entry count too large", hugeCount}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadExifOrientation(c.exif), 1);
        std::vector<std::uint8_t> reset = c.exif;
        ResetExifOrientation(reset);
        // True for names that do not start with "value". The two value cases are well formed and
        // hold an odd number only, so the reset may change them.
        if (std::string(c.name).rfind("value", 0) != 0) { // only sound blocks are written
            EXPECT_EQ(reset, c.exif);
        }
    }
}

TEST(Exif, EveryTruncationIsSafeAndWritesNothing)
{
    for (bool bigEndian : {false, true}) {
        std::vector<std::uint8_t> whole = ExifWithOrientation(8, bigEndian);
        // Sizes 0 to 33 all lack at least the last byte of the value field, even where the
        // orientation's own two bytes are already present.
        for (std::size_t size = 0; size < kEntriesEnd; ++size) {
            SCOPED_TRACE(size);
            std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + size);
            EXPECT_EQ(ReadExifOrientation(cut), 1);
            std::vector<std::uint8_t> reset = cut;
            ResetExifOrientation(reset);
            EXPECT_EQ(reset, cut);
        }
        std::vector<std::uint8_t> enough(whole.begin(), whole.begin() + kEntriesEnd);
        // At 34 bytes the orientation is read although the block still ends before its next-IFD
        // offset, which shows that the limit above is exact.
        EXPECT_EQ(ReadExifOrientation(enough), 8);
    }
}

TEST(Exif, ResetWritesOneAndTouchesNothingElse)
{
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "MM" : "II");
        std::vector<std::uint8_t> exif = ExifWithOrientation(6, bigEndian);
        // The same block built with 1 from the start, so comparing the two catches a change to any
        // other byte, the value's padding included.
        std::vector<std::uint8_t> expected = ExifWithOrientation(1, bigEndian);
        ResetExifOrientation(exif);
        EXPECT_EQ(exif, expected);
        EXPECT_EQ(ReadExifOrientation(exif), 1);
    }
}

} // namespace
} // namespace imaging
