/*
 * Checks a TGA decoder from three sides: small files built in memory, deliberately broken ones,
 * and a corpus of real files with reference PNGs. The in-memory tests fill in a field-by-field
 * description, turn it into bytes, decode those and compare the result with samples written out by
 * hand in the tables. The refusal tests start from two valid files and change them one way per
 * case, expecting a matching message and an untouched output. The corpus tests skip themselves
 * when the files are not there. Tables that copy other constants depend on being defined after
 * them, since globals in one source file are initialised from top to bottom.
 */
#include "imaging/TgaDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "CodecTestSupport.h"
#include "ReferencePng.h"

namespace imaging {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// Descriptor bit for rows stored top to bottom. It is the default of the file description below,
// so most cases need no flipping and a wrong row order shows up in the origin tests.
constexpr int kTopLeft = 0x20;
constexpr int kRunLength = 8; // added to an image type

// A TGA file described field by field, written out by Write().
struct TgaFile {
    // The defaults describe a 1 x 1 picture of 24 bits without a map, so a test names just the
    // fields it cares about. Designated initialisers must follow the declaration order, so moving
    // a member breaks the tests that name it.
    int imageType = 2;
    int colorMapType = -1; // -1: 1 when `map` is given, else 0
    int mapFirst = 0;
    // Setting this by hand lets the header promise entries that are not in the file.
    int mapLength = -1; // -1: as many entries as `map` holds
    int mapDepth = 0;
    int width = 1;
    int height = 1;
    int pixelDepth = 24;
    int descriptor = kTopLeft;
    Bytes id = {};
    Bytes map = {};
    Bytes pixels = {};                                           // as stored: raw elements or run-length packets
    // Any value from 0 up also makes Write() append the extension area and the footer.
    int attributeType = -1;                                      // extension area's alpha byte; -1: no footer
    std::optional<std::uint32_t> extensionOffset = std::nullopt; // overrides the real one
    int extensionSize = 495;                                     // as the extension area states it

    // Lays the file out in its fixed order: 18-byte header, image id, colour map, pixels and, on
    // request, extension area and footer. Nothing is checked, so contradictory fields go out as
    // given; the refusal tests depend on that.
    Bytes Write() const
    {
        // Rounds up to whole bytes, so entries of 15 bits take 2. A depth of 0 gives 0, which the
        // next line must not divide by.
        const int entryBytes = (mapDepth + 7) / 8;
        // With a 24-bit map of 9 bytes this states 3 entries.
        const int length = mapLength >= 0 ? mapLength : (entryBytes ? int(map.size()) / entryBytes : 0);
        Bytes out;
        // Low byte first, as TGA stores its 16-bit numbers: 0x1ff is written as 0xff, 0x01. Higher
        // bits are cut off, so values must stay below 65536.
        auto put16 = [&out](int v) {
            out.push_back(std::uint8_t(v));
            out.push_back(std::uint8_t(v >> 8));
        };
        out.push_back(std::uint8_t(id.size()));
        // A non-empty map converts to 1 and an empty one to 0, the two map types the format
        // defines.
        out.push_back(std::uint8_t(colorMapType >= 0 ? colorMapType : !map.empty()));
        out.push_back(std::uint8_t(imageType));
        put16(mapFirst);
        put16(length);
        out.push_back(std::uint8_t(mapDepth));
        // The x and y origin of the picture, left at 0 in these files.
        put16(0);
        put16(0);
        put16(width);
        put16(height);
        out.push_back(std::uint8_t(pixelDepth));
        out.push_back(std::uint8_t(descriptor));
        out.insert(out.end(), id.begin(), id.end());
        out.insert(out.end(), map.begin(), map.end());
        out.insert(out.end(), pixels.begin(), pixels.end());
        if (attributeType >= 0) {
            // Must be taken before the extension area is appended, because at this point the size
            // of the output is the position where that area will start.
            const std::uint32_t offset = extensionOffset.value_or(std::uint32_t(out.size()));
            // The area has its full 495 bytes whatever extensionSize says, so a case stating 494
            // tests how the stated size is judged and not a truncated file.
            Bytes extension(495, 0);
            extension[0] = std::uint8_t(extensionSize);
            extension[1] = std::uint8_t(extensionSize >> 8);
            // The attribute type is the last byte of the area.
            extension[494] = std::uint8_t(attributeType);
            out.insert(out.end(), extension.begin(), extension.end());
            for (int shift = 0; shift < 32; shift += 8)
                out.push_back(std::uint8_t(offset >> shift));
            for (int i = 0; i < 4; ++i)
                out.push_back(0); // no developer area
            // sizeof counts the closing zero byte, which belongs to the signature: 18 bytes, and
            // with the two 4-byte offsets a footer of 26. It has to be the very end of the file to
            // be found there.
            const char signature[] = "TRUEVISION-XFILE.";
            out.insert(out.end(), signature, signature + sizeof signature);
        }
        return out;
    }
};

// Packs stored elements into run-length packets the simple way: a run
// packet for two or more equal neighbours, raw packets between them.
// Packets ignore scan lines, as writers are allowed to.
Bytes RunLengthEncode(const Bytes& stored, int bytesPerPixel)
{
    // The element size must not be 0, and bytes after the last whole element are left out.
    const std::size_t bpp = std::size_t(bytesPerPixel);
    const std::size_t count = stored.size() / bpp;
    // Compares two whole elements by index; callers must keep both below count.
    auto same = [&](std::size_t a, std::size_t b) {
        return std::equal(stored.begin() + a * bpp, stored.begin() + (a + 1) * bpp, stored.begin() + b * bpp);
    };
    Bytes out;
    std::size_t i = 0;
    while (i < count) {
        std::size_t run = 1;
        // A packet holds at most 128 elements, because its header keeps the length minus one in 7
        // bits.
        while (i + run < count && run < 128 && same(i, i + run))
            ++run;
        if (run >= 2) {
            // The top bit marks a run: three equal elements give 0x82, followed by the element
            // once.
            out.push_back(std::uint8_t(0x80 | (run - 1)));
            out.insert(out.end(), stored.begin() + i * bpp, stored.begin() + (i + 1) * bpp);
            i += run;
            continue;
        }
        // Element i is known to differ from its successor here, or to be the last one, so a raw
        // packet takes at least this one and the loop always advances.
        std::size_t raw = 1;
        // Stops before an element that begins a pair, leaving it to a run packet: 1, 2, 3, 3
        // becomes 0x01, 1, 2 and then 0x81, 3. The test against count keeps the look-ahead inside
        // the data and lets a final single element join the raw packet.
        while (i + raw < count && raw < 128 && !(i + raw + 1 < count && same(i + raw, i + raw + 1)))
            ++raw;
        out.push_back(std::uint8_t(raw - 1));
        out.insert(out.end(), stored.begin() + i * bpp, stored.begin() + (i + raw) * bpp);
        i += raw;
    }
    return out;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// A 16-bit element: alpha (or attribute) bit, then 5 bits each of red,
// green and blue, little-endian.
Bytes Word555(int top, int r, int g, int b)
{
    // Word555(1, 3, 7, 24) gives 0x8cf8, stored as 0xf8, 0x8c. The parts are not masked, so each
    // colour must lie in 0 to 31 and the top bit must be 0 or 1.
    const int v = top << 15 | r << 10 | g << 5 | b;
    return {std::uint8_t(v), std::uint8_t(v >> 8)};
}

// Puts size, channel count and samples into one line, such as "1x1x3: 3 2 1", so that a failed
// comparison prints readable numbers.
std::string Describe(const Image& image)
{
    std::string text =
        std::to_string(image.width) + "x" + std::to_string(image.height) + "x" + std::to_string(image.channels) + ":";
    for (std::uint8_t v : image.pixels)
        text += " " + std::to_string(v);
    return text;
}

// Comparing the two descriptions checks size, channels, sample count and values in one go, and a
// failure shows both pictures in full.
void ExpectPixels(const Image& image, int width, int height, int channels, const Bytes& pixels)
{
    Image expected{width, height, channels, pixels};
    EXPECT_EQ(Describe(image), Describe(expected));
}

// ---------------------------------------------------------------------------
// Every element layout, stored raw and run-length encoded.

struct FormatCase {
    // Becomes part of the test's name, so it must be unique in the table and hold just letters,
    // digits or underscores.
    const char* name;
    int imageType; // the uncompressed type; the run-length one adds 8
    int pixelDepth;
    int descriptor;
    int mapDepth;
    // The index that the first stored map entry answers to. With 0x1ff, index 0x1ff means entry 0
    // and 0x200 entry 1.
    int mapFirst;
    Bytes map;
    Bytes first;  // stored element of pixel 0
    Bytes second; // stored element of pixels 1, 2 and 3
    int channels;
    // Expected samples in red, green, blue, alpha order, whereas the stored elements and map
    // entries have blue first.
    Bytes firstOut;
    Bytes secondOut;
};

// 5-bit values 3, 7, 24 and 28 are where bit replication differs from
// rounding v * 255 / 31; 0 and 31 are the ends.
const FormatCase kFormats[] = {
    {"Grey8", 3, 8, kTopLeft, 0, 0, {}, {10}, {200}, 1, {10}, {200}},
    {"GreyAlpha16", 3, 16, kTopLeft | 8, 0, 0, {}, {10, 0x40}, {200, 0xff}, 2, {10, 0x40}, {200, 0xff}},
    {"GreyWithAttributeByteOnly", 3, 16, kTopLeft, 0, 0, {}, {10, 0x40}, {200, 0xff}, 1, {10}, {200}},
    {"Rgb15TopBitIgnored",
     2,
     15,
     kTopLeft,
     0,
     0,
     {},
     Word555(1, 3, 7, 24),
     Word555(0, 31, 28, 0),
     3,
     {24, 57, 198},
     {255, 231, 0}},
    {"Rgb16WithoutAttributeBits",
     2,
     16,
     kTopLeft,
     0,
     0,
     {},
     Word555(1, 3, 7, 24),
     Word555(0, 31, 28, 0),
     3,
     {24, 57, 198},
     {255, 231, 0}},
    {"Argb16",
     2,
     16,
     kTopLeft | 1,
     0,
     0,
     {},
     Word555(0, 3, 7, 24),
     Word555(1, 31, 28, 0),
     4,
     {24, 57, 198, 0},
     {255, 231, 0, 255}},
    {"Bgr24", 2, 24, kTopLeft, 0, 0, {}, {1, 2, 3}, {250, 128, 0}, 3, {3, 2, 1}, {0, 128, 250}},
    {"Bgra32",
     2,
     32,
     kTopLeft | 8,
     0,
     0,
     {},
     {1, 2, 3, 0x40},
     {250, 128, 0, 0xc0},
     4,
     {3, 2, 1, 0x40},
     {0, 128, 250, 0xc0}},
    // The fourth byte of a 32-bit pixel is alpha even when the descriptor
    // counts no attribute bits, as writers commonly leave it 0.
    {"Bgra32WithoutAttributeBits",
     2,
     32,
     kTopLeft,
     0,
     0,
     {},
     {1, 2, 3, 0x40},
     {250, 128, 0, 0xc0},
     4,
     {3, 2, 1, 0x40},
     {0, 128, 250, 0xc0}},
    {"MapOf24BitEntries", 1, 8, kTopLeft, 24, 0, {1, 2, 3, 250, 128, 0}, {0}, {1}, 3, {3, 2, 1}, {0, 128, 250}},
    {"MapOf15BitEntries",
     1,
     8,
     kTopLeft,
     15,
     0,
     Concat({Word555(1, 3, 7, 24), Word555(0, 31, 28, 0)}),
     {0},
     {1},
     3,
     {24, 57, 198},
     {255, 231, 0}},
    {"MapOf16BitEntriesWithAlpha",
     1,
     8,
     kTopLeft | 1,
     16,
     0,
     Concat({Word555(0, 3, 7, 24), Word555(1, 31, 28, 0)}),
     {0},
     {1},
     4,
     {24, 57, 198, 0},
     {255, 231, 0, 255}},
    {"MapOf32BitEntries",
     1,
     8,
     kTopLeft,
     32,
     0,
     {1, 2, 3, 0x40, 250, 128, 0, 0xc0},
     {0},
     {1},
     4,
     {3, 2, 1, 0x40},
     {0, 128, 250, 0xc0}},
    {"SixteenBitIndicesFromFirstEntry",
     1,
     16,
     kTopLeft,
     24,
     0x1ff,
     {1, 2, 3, 250, 128, 0},
     {0xff, 0x01},
     {0x00, 0x02},
     3,
     {3, 2, 1},
     {0, 128, 250}},
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

// The flag chooses run-length packets over raw pixels, so each layout must decode to the same
// picture both ways.
class TgaFormat : public ::testing::TestWithParam<std::tuple<FormatCase, bool>> {};

// A 2 x 2 picture of one pixel and three equal ones, so that the encoded
// version has a run packet crossing from the first scan line to the second.
TEST_P(TgaFormat, DecodesEveryPixel)
{
    const auto& [c, runLength] = GetParam();
    // Rounds 15 bits up to the 2 bytes they occupy; plain division would give 1 and split every
    // element.
    const int bytesPerPixel = (c.pixelDepth + 7) / 8;
    const Bytes stored = Concat({c.first, c.second, c.second, c.second});
    // Adding 8 turns types 1, 2 and 3 into 9, 10 and 11. The encoded pixels are a raw packet of
    // one element, header 0x00, and a run of three, header 0x82.
    TgaFile file{.imageType = c.imageType + (runLength ? kRunLength : 0),
                 .mapFirst = c.mapFirst,
                 .mapDepth = c.mapDepth,
                 .width = 2,
                 .height = 2,
                 .pixelDepth = c.pixelDepth,
                 .descriptor = c.descriptor,
                 .map = c.map,
                 .pixels = runLength ? RunLengthEncode(stored, bytesPerPixel) : stored};
    Decoded out;
    const Status status = DecodeTga(file.Write(), out);
    // Stops the test here on failure, with the decoder's message, since there would be no picture
    // worth comparing.
    ASSERT_TRUE(status.ok()) << status.message();
    ExpectPixels(out.image, 2, 2, c.channels, Concat({c.firstOut, c.secondOut, c.secondOut, c.secondOut}));
    EXPECT_EQ(out.orientation, 1);
}

// Combines every layout with both flag values and names the results like Bgr24Raw and
// Bgr24RunLength.
INSTANTIATE_TEST_SUITE_P(Layouts, TgaFormat, ::testing::Combine(::testing::ValuesIn(kFormats), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                 (std::get<1>(info.param) ? "RunLength" : "Raw");
                         });

// ---------------------------------------------------------------------------
// Origin corners: the same upright 3 x 2 picture stored from each corner,
// as grey and through a colour map (so that mirroring moves whole pixels).

struct CornerCase {
    const char* name;
    int descriptor;
    // Pixels in file order. The upright picture is 1 2 3 over 4 5 6 in every case.
    Bytes stored;
};

// Bit 0x20 means the top row comes first and bit 0x10 that rows run from right to left. With 0x10
// alone the file starts at the bottom right corner, so the upright picture is stored as 6 5 4 3 2
// 1.
const CornerCase kCorners[] = {
    {"BottomLeft", 0x00, {4, 5, 6, 1, 2, 3}},
    {"BottomRight", 0x10, {6, 5, 4, 3, 2, 1}},
    {"TopLeft", 0x20, {1, 2, 3, 4, 5, 6}},
    {"TopRight", 0x30, {3, 2, 1, 6, 5, 4}},
};

void PrintTo(const CornerCase& c, std::ostream* os) { *os << c.name; }

class TgaOrigin : public ::testing::TestWithParam<std::tuple<CornerCase, bool>> {};

TEST_P(TgaOrigin, PictureComesOutUpright)
{
    const auto& [corner, mapped] = GetParam();
    // Entry i of the map is the colour (i, 10 * i, 100 + i).
    Bytes map;
    // Entries are stored blue, green, red, hence the reversed order. Seven are made so that pixel
    // values 1 to 6 serve directly as indices; entry 0 is not used by the picture.
    for (int i = 0; i <= 6; ++i)
        map.insert(map.end(), {std::uint8_t(100 + i), std::uint8_t(10 * i), std::uint8_t(i)});
    // The same pixel bytes act as grey values or as indices. For grey the map stays empty and its
    // depth 0, so the header states no map.
    TgaFile file{.imageType = mapped ? 1 : 3,
                 .mapDepth = mapped ? 24 : 0,
                 .width = 3,
                 .height = 2,
                 .pixelDepth = 8,
                 .descriptor = corner.descriptor,
                 .map = mapped ? map : Bytes{},
                 .pixels = corner.stored};
    Decoded out;
    const Status status = DecodeTga(file.Write(), out);
    ASSERT_TRUE(status.ok()) << status.message();
    Bytes expected;
    // Both versions expect 1 to 6 in reading order. Mapped pixels have three different samples, so
    // mirroring single bytes instead of whole pixels would show as swapped colours.
    for (std::uint8_t i = 1; i <= 6; ++i) {
        if (mapped)
            expected.insert(expected.end(), {i, std::uint8_t(10 * i), std::uint8_t(100 + i)});
        else
            expected.push_back(i);
    }
    ExpectPixels(out.image, 3, 2, mapped ? 3 : 1, expected);
}

INSTANTIATE_TEST_SUITE_P(Corners, TgaOrigin, ::testing::Combine(::testing::ValuesIn(kCorners), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                 (std::get<1>(info.param) ? "Mapped" : "Grey");
                         });

// The packets are written by hand because here the raw packet must be the one that crosses a row.
// The stored rows are 1 2 3 and 4 9 9, and the bottom-first order makes 4 9 9 come out on top.
TEST(TgaDecoder, RawAndRunPacketsCrossScanLines)
{
    // 3 x 2, bottom row first: a raw packet of four pixels ends one pixel
    // into the top row, a run packet of two fills the rest.
    TgaFile file{.imageType = 3 + kRunLength,
                 .width = 3,
                 .height = 2,
                 .pixelDepth = 8,
                 .descriptor = 0x00,
                 .pixels = {0x03, 1, 2, 3, 4, 0x81, 9}};
    Decoded out;
    const Status status = DecodeTga(file.Write(), out);
    ASSERT_TRUE(status.ok()) << status.message();
    ExpectPixels(out.image, 3, 2, 1, {4, 9, 9, 1, 2, 3});
}

TEST(TgaDecoder, SkipsImageIdAndUnusedColourMap)
{
    // The pixel starts at byte 67, after 18 bytes of header, 40 of id and 9 of map (three
    // entries). The filler values 0xee and 0xdd differ from the pixel's, so skipping too little
    // would show up in the result.
    TgaFile file{.imageType = 2,
                 .colorMapType = 1,
                 .mapDepth = 24,
                 .pixelDepth = 24,
                 .id = Bytes(40, 0xee),
                 .map = Bytes(9, 0xdd),
                 .pixels = {1, 2, 3}};
    Decoded out;
    const Status status = DecodeTga(file.Write(), out);
    ASSERT_TRUE(status.ok()) << status.message();
    ExpectPixels(out.image, 1, 1, 3, {3, 2, 1});
}

// ---------------------------------------------------------------------------
// When alpha counts: the extension area's word, and channels that say
// nothing (all 0 or all 255).

struct AlphaCase {
    const char* name;
    int pixelDepth;
    int imageType;
    int descriptor;
    Bytes stored; // one scan line
    // In these cases 0, 1 and 2 make the decoder drop alpha, 3 keeps it, and 4 means that colours
    // were multiplied by alpha and must be divided back. -1 writes no extension area.
    int attributeType;
    // Empty means the true position of the extension area; a value is written to the footer in its
    // place.
    std::optional<std::uint32_t> extensionOffset;
    int extensionSize;
    // Expected channels: 4 or 2 where alpha is kept, 3 or 1 where it is dropped.
    int channels;
    Bytes expected;
};

// The alphas are 0 and 200, neither all 0 nor all 255, so keeping or dropping them depends on the
// extension area alone. This must stay above the table that copies it.
const Bytes kTwoBgra = {10, 20, 30, 0, 40, 50, 60, 200};

// In the premultiplied case, red 128 with alpha 128 gives (32640 + 64) / 128 = 255 and green 32
// gives 64. In its second pixel red 200 over alpha 100 would give 510 and is capped at 255.
const AlphaCase kAlphaCases[] = {
    {"ZeroEverywhereIsUndefined",
     32,
     2,
     kTopLeft | 8,
     {10, 20, 30, 0, 40, 50, 60, 0},
     -1,
     {},
     495,
     3,
     {30, 20, 10, 60, 50, 40}},
    {"OpaqueEverywhereIsDropped",
     32,
     2,
     kTopLeft | 8,
     {10, 20, 30, 255, 40, 50, 60, 255},
     -1,
     {},
     495,
     3,
     {30, 20, 10, 60, 50, 40}},
    {"ExtensionSaysNoAlpha", 32, 2, kTopLeft | 8, kTwoBgra, 0, {}, 495, 3, {30, 20, 10, 60, 50, 40}},
    {"ExtensionSaysIgnorable", 32, 2, kTopLeft | 8, kTwoBgra, 1, {}, 495, 3, {30, 20, 10, 60, 50, 40}},
    {"ExtensionSaysUndefinedKept", 32, 2, kTopLeft | 8, kTwoBgra, 2, {}, 495, 3, {30, 20, 10, 60, 50, 40}},
    {"ExtensionSaysAlpha", 32, 2, kTopLeft | 8, kTwoBgra, 3, {}, 495, 4, {30, 20, 10, 0, 60, 50, 40, 200}},
    {"ExtensionTooShortIsIgnored", 32, 2, kTopLeft | 8, kTwoBgra, 0, {}, 494, 4, {30, 20, 10, 0, 60, 50, 40, 200}},
    {"ExtensionOutsideFileIsIgnored",
     32,
     2,
     kTopLeft | 8,
     kTwoBgra,
     0,
     0x7fffffff,
     495,
     4,
     {30, 20, 10, 0, 60, 50, 40, 200}},
    // (c * 255 + a / 2) / a, at most 255 (a colour above its alpha is
    // broken premultiplication), and 0 where alpha is 0.
    {"PremultipliedMadeStraight",
     32,
     2,
     kTopLeft | 8,
     {64, 32, 128, 128, 64, 32, 200, 100, 64, 32, 200, 0},
     4,
     {},
     495,
     4,
     {255, 64, 128, 128, 255, 82, 163, 100, 0, 0, 0, 0}},
    {"SixteenBitUndefinedAttribute",
     16,
     2,
     kTopLeft | 1,
     Concat({Word555(1, 31, 0, 0), Word555(0, 0, 0, 31)}),
     2,
     {},
     495,
     3,
     {255, 0, 0, 0, 0, 255}},
    {"GreyAlphaZeroEverywhere", 16, 3, kTopLeft | 8, {10, 0, 20, 0}, -1, {}, 495, 1, {10, 20}},
};

void PrintTo(const AlphaCase& c, std::ostream* os) { *os << c.name; }

class TgaAlpha : public ::testing::TestWithParam<AlphaCase> {};

TEST_P(TgaAlpha, KeepsAlphaOnlyWhenItCarriesSomething)
{
    const AlphaCase& c = GetParam();
    // The height stays at its default of 1, so the width follows from the data: 8 bytes at 32 bits
    // make 2 pixels. The division by 8 fits because the table holds whole-byte depths.
    const int width = int(c.stored.size()) / (c.pixelDepth / 8);
    TgaFile file{.imageType = c.imageType,
                 .width = width,
                 .pixelDepth = c.pixelDepth,
                 .descriptor = c.descriptor,
                 .pixels = c.stored,
                 .attributeType = c.attributeType,
                 .extensionOffset = c.extensionOffset,
                 .extensionSize = c.extensionSize};
    Decoded out;
    const Status status = DecodeTga(file.Write(), out);
    ASSERT_TRUE(status.ok()) << status.message();
    ExpectPixels(out.image, width, 1, c.channels, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TgaAlpha, ::testing::ValuesIn(kAlphaCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Refused input: one clear message, and the output left as it was.

struct BadCase {
    const char* name;
    // The whole file as bytes, built when the table is initialised.
    Bytes data;
    const char* message; // a part of the expected message
};

// Removes just the pixels, so an image id and a colour map are still written after the 18 header
// bytes. The argument is a copy, so shared files stay as they are.
Bytes Header(TgaFile file)
{
    file.pixels.clear();
    return file.Write();
}

// The data without its last `count` bytes.
Bytes Dropping(Bytes data, std::size_t count)
{
    // The minimum keeps the unsigned subtraction from wrapping when count exceeds the size; the
    // result is then empty.
    data.resize(data.size() - std::min(count, data.size()));
    return data;
}

// Both files decode as they stand, so a refusal comes from the change a case makes. They must be
// defined before the table that uses them.
const TgaFile kGrey2x2{.imageType = 3, .width = 2, .height = 2, .pixelDepth = 8, .pixels = {1, 2, 3, 4}};
// Six bytes at 24 bits make two entries, numbered 5 and 6 because of mapFirst. The pixels use
// exactly those two, the lowest and highest valid index.
const TgaFile kMapped2x1{.imageType = 1,
                         .mapFirst = 5,
                         .mapDepth = 24,
                         .width = 2,
                         .pixelDepth = 8,
                         .map = {1, 2, 3, 4, 5, 6},
                         .pixels = {5, 6}};

// Applies a change to a copy and returns it, so cases can be written inline without affecting each
// other or the shared file.
TgaFile With(TgaFile file, auto change)
{
    change(file);
    return file;
}

const BadCase kBadCases[] = {
    {"Empty", {}, "shorter than its 18-byte header"},
    {"ShorterThanHeader", Dropping(Header(kGrey2x2), 1), "shorter than its 18-byte header"},
    {"NoImageData", Header(With(kGrey2x2, [](TgaFile& f) { f.imageType = 0; })), "no image data"},
    {"UnknownType", Header(With(kGrey2x2, [](TgaFile& f) { f.imageType = 4; })), "image type 4"},
    {"UnknownMapType", Header(With(kGrey2x2, [](TgaFile& f) { f.colorMapType = 2; })), "colour map type 2"},
    {"ZeroWidth", Header(With(kGrey2x2, [](TgaFile& f) { f.width = 0; })), "0 x 2 pixels is empty"},
    {"ZeroHeight", Header(With(kGrey2x2, [](TgaFile& f) { f.height = 0; })), "2 x 0 pixels is empty"},
    {"GreyOf24Bits", Header(With(kGrey2x2, [](TgaFile& f) { f.pixelDepth = 24; })), "cannot have 24 bits"},
    {"TrueColourOf8Bits", Header(With(kGrey2x2, [](TgaFile& f) { f.imageType = 2; })), "cannot have 8 bits"},
    {"IndicesOf24Bits", Header(With(kMapped2x1, [](TgaFile& f) { f.pixelDepth = 24; })), "cannot have 24 bits"},
    {"OddDepth", Header(With(kGrey2x2, [](TgaFile& f) { f.pixelDepth = 12; })), "cannot have 12 bits"},
    {"MappedWithoutMap",
     Header(With(kMapped2x1,
                 [](TgaFile& f) {
                     f.map.clear();
                     f.colorMapType = 0;
                 })),
     "no colour map"},
    {"MappedWithEmptyMap",
     Header(With(kMapped2x1,
                 [](TgaFile& f) {
                     f.map.clear();
                     // Has to be set by hand, since an emptied map would otherwise be written as
                     // type 0. The header now claims a map but states 0 entries.
                     f.colorMapType = 1;
                 })),
     "no colour map"},
    {"MapEntriesOf8Bits", With(kMapped2x1, [](TgaFile& f) { f.mapDepth = 8; }).Write(), "entries of 8 bits"},
    {"UnusedMapOf12Bits",
     With(kGrey2x2,
          [](TgaFile& f) {
              // The grey picture needs no map, yet the depth of its entries must still be refused:
              // without a valid size the decoder could not tell where the pixels begin.
              f.colorMapType = 1;
              f.mapLength = 2;
              f.mapDepth = 12;
          })
         .Write(),
     "entries of 12 bits"},
    {"LargerThanLimit",
     Header(With(kGrey2x2,
                 [](TgaFile& f) {
                     // One column more than the 16384 x 16384 accepted by the next case, which
                     // pins the limit from both sides.
                     f.width = 16385;
                     f.height = 16384;
                 })),
     "larger than the limit"},
    // At the limit the header is fine and the missing data is found before
    // a gigabyte is allocated for it.
    {"AtLimitWithoutData",
     Header(With(kGrey2x2,
                 [](TgaFile& f) {
                     f.width = 16384;
                     f.height = 16384;
                 })),
     "truncated"},
    {"AtLimitRunLengthWithoutData",
     Header(With(kGrey2x2,
                 [](TgaFile& f) {
                     f.imageType = 11;
                     f.width = 16384;
                     f.height = 16384;
                 })),
     "truncated"},
    {"IdPastEnd",
     Dropping(With(kGrey2x2,
                   [](TgaFile& f) {
                       // One of the ten id bytes is dropped afterwards, so the file ends inside
                       // the id.
                       f.id = Bytes(10, 0);
                       f.pixels.clear();
                   })
                  .Write(),
              1),
     "truncated"},
    {"MapPastEnd", Dropping(Header(kMapped2x1), 1), "truncated"},
    {"RawPixelsShort", Dropping(kGrey2x2.Write(), 1), "truncated"},
    {"RunValueMissing",
     With(kGrey2x2,
          [](TgaFile& f) {
              f.imageType = 11;
              // A run of four whose value byte is missing.
              f.pixels = {0x83};
          })
         .Write(),
     "truncated"},
    {"RawPacketShort",
     With(kGrey2x2,
          [](TgaFile& f) {
              f.imageType = 11;
              // The header promises four raw pixels, but three follow.
              f.pixels = {0x03, 1, 2, 3};
          })
         .Write(),
     "truncated"},
    {"PacketsEndEarly",
     With(kGrey2x2,
          [](TgaFile& f) {
              f.imageType = 11;
              // A complete run of three, which leaves the fourth pixel without data.
              f.pixels = {0x82, 7};
          })
         .Write(),
     "truncated"},
    {"RunPastLastPixel",
     With(kGrey2x2,
          [](TgaFile& f) {
              f.imageType = 11;
              // A run of five for a picture of four pixels.
              f.pixels = {0x84, 7};
          })
         .Write(),
     "past the last pixel"},
    {"RawPacketPastLastPixel",
     With(kGrey2x2,
          [](TgaFile& f) {
              f.imageType = 11;
              // All five raw bytes are present, so the excess over four pixels is the one thing
              // wrong and the message must not be about truncation.
              f.pixels = {0x04, 1, 2, 3, 4, 5};
          })
         .Write(),
     "past the last pixel"},
    {"IndexAboveMap",
     With(kMapped2x1,
          [](TgaFile& f) {
              // 7 is one above the last entry, 6.
              f.pixels = {5, 7};
          })
         .Write(),
     "colour index 7 is outside the colour map (entries 5 to 6)"},
    {"IndexBelowFirstEntry",
     With(kMapped2x1,
          [](TgaFile& f) {
              // 4 is one below the first entry; the second pixel is valid.
              f.pixels = {4, 5};
          })
         .Write(),
     "colour index 4 is outside"},
    {"RunOfIndexAboveMap",
     With(kMapped2x1,
          [](TgaFile& f) {
              f.imageType = 9;
              // A run of two pixels, so the index check must also cover values that come from run
              // packets.
              f.pixels = {0x81, 200};
          })
         .Write(),
     "colour index 200 is outside"},
    {"SixteenBitIndexAboveMap",
     With(kMapped2x1,
          [](TgaFile& f) {
              f.pixelDepth = 16;
              // The indices are 5 and 5 + 256 = 261. The low byte of the second would be valid by
              // itself, so a decoder that ignored the high byte would wrongly accept the file.
              f.pixels = {5, 0, 5, 1};
          })
         .Write(),
     "colour index 261 is outside"},
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class TgaRefusal : public ::testing::TestWithParam<BadCase> {};

TEST_P(TgaRefusal, GivesClearMessageAndLeavesOutputAlone)
{
    const BadCase& c = GetParam();
    Decoded out;
    // A recognisable picture of seven samples of 42, to show afterwards that a failed decode wrote
    // nothing to the image.
    out.image = Image{7, 1, 1, Bytes(7, 42)};
    const Status status = DecodeTga(c.data, out);
    ASSERT_FALSE(status.ok());
    // Looks for a fragment, so the wording around it can change without breaking the table.
    EXPECT_NE(status.message().find(c.message), std::string::npos) << status.message();
    ExpectPixels(out.image, 7, 1, 1, Bytes(7, 42));
}

INSTANTIATE_TEST_SUITE_P(Cases, TgaRefusal, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------

TEST(TgaDecoder, LooksLikeTgaJudgesTheHeaderOnly)
{
    EXPECT_TRUE(LooksLikeTga(kGrey2x2.Write()));
    EXPECT_TRUE(LooksLikeTga(kMapped2x1.Write()));
    // DecodeTga explains what is wrong with these.
    EXPECT_TRUE(LooksLikeTga(Header(With(kGrey2x2, [](TgaFile& f) { f.width = 0; }))));
    // 24 bits is a depth TGA knows, though not for grey, so the file still looks like a TGA. The
    // 12 bits further down fit no image type and are rejected at once.
    EXPECT_TRUE(LooksLikeTga(Header(With(kGrey2x2, [](TgaFile& f) { f.pixelDepth = 24; }))));

    // TGA has no signature at the start, so other data must be told apart by implausible header
    // fields. All three samples are longer than 18 bytes, and their second byte, where the map
    // type would be, is neither 0 nor 1.
    const std::string text = "This is plainly a text file, not a picture.";
    const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                       'I',  'H', 'D', 'R', 0,    0,    0,    1,    0, 0, 0, 1};
    const Bytes jpeg = {0xff, 0xd8, 0xff, 0xe0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
    EXPECT_FALSE(LooksLikeTga(Bytes(text.begin(), text.end())));
    EXPECT_FALSE(LooksLikeTga(png));
    EXPECT_FALSE(LooksLikeTga(jpeg));
    EXPECT_FALSE(LooksLikeTga(Dropping(Header(kGrey2x2), 1)));
    EXPECT_FALSE(LooksLikeTga(Header(With(kGrey2x2, [](TgaFile& f) { f.imageType = 0; }))));
    EXPECT_FALSE(LooksLikeTga(Header(With(kGrey2x2, [](TgaFile& f) { f.colorMapType = 2; }))));
    EXPECT_FALSE(LooksLikeTga(Header(With(kGrey2x2, [](TgaFile& f) { f.pixelDepth = 12; }))));
}

// ---------------------------------------------------------------------------
// The public test images.

const fs::path kCorpus = TAVELUNE_CORPUS_DIR;

// GTEST_SKIP returns from the enclosing function, so this must stand directly in a test body,
// before any corpus file is touched. The caller supplies the closing semicolon.
#define SKIP_WITHOUT_CORPUS()                                                                                          \
    if (!fs::is_directory(kCorpus / "valid" / "tga"))                                                                  \
    GTEST_SKIP() << "no corpus at " << kCorpus

// Well-formed files kept among the malformed ones because they broke some
// other decoder: its packets add up to exactly its 199 x 1 pixels.
const std::set<std::string> kWellFormedAmongBad = {"libgd_bug00248.tga"};

// Uses EXPECT, so one failing file does not hide the others, and prints the file name with each
// failure.
TEST(TgaCorpus, EveryValidFileDecodes)
{
    SKIP_WITHOUT_CORPUS();
    for (const fs::path& path : test::CorpusFiles("valid", "tga")) {
        Decoded out;
        const Status status = DecodeTga(test::ReadBytes(path), out);
        EXPECT_TRUE(status.ok()) << path.filename() << ": " << status.message();
        EXPECT_EQ(out.image.pixels.size(), out.image.stride() * out.image.height) << path.filename();
    }
}

TEST(TgaCorpus, EveryMalformedFileIsRefused)
{
    SKIP_WITHOUT_CORPUS();
    for (const fs::path& path : test::CorpusFiles("bad", "tga")) {
        Decoded out;
        const Status status = DecodeTga(test::ReadBytes(path), out);
        // Listed files must decode, so an entry that stops being true fails the test instead of
        // being skipped.
        if (kWellFormedAmongBad.count(path.filename().string())) {
            EXPECT_TRUE(status.ok()) << path.filename() << ": " << status.message();
            continue;
        }
        EXPECT_FALSE(status.ok()) << path.filename();
        EXPECT_FALSE(status.message().empty()) << path.filename();
    }
}

struct ReferenceCase {
    const char* tga;
    const char* png;
    int channels; // what the decoder makes of the file
    // The reference differs from our reading of the file in two known ways:
    // its reader kept (or ignored) alpha where we do not, and it expands
    // 5-bit channels by rounding v * 255 / 31 instead of bit replication.
    bool compareAlpha = true;
    // Largest accepted difference per sample. The rows with 1 hold 5-bit colours: 3 becomes 24 by
    // bit replication but 25 by rounding.
    int tolerance = 0;
};

// A picture may serve several files, and a file may appear with several pictures. Rows that leave
// out the last two fields compare alpha and demand exact equality.
const ReferenceCase kReferences[] = {
    {"cbw8.tga", "ftrvxmtrx_bw.png", 1},
    {"cbw8.tga", "imagers_cbw8.tga.png", 1},
    {"ubw8.tga", "ftrvxmtrx_bw.png", 1},
    {"ubw8.tga", "imagers_ubw8.tga.png", 1},
    {"ccm8.tga", "ftrvxmtrx_color.png", 3},
    {"ucm8.tga", "ftrvxmtrx_color.png", 3},
    {"ctc16.tga", "ftrvxmtrx_color.png", 3},
    {"utc16.tga", "ftrvxmtrx_color.png", 3},
    {"ctc24.tga", "ftrvxmtrx_color.png", 3},
    {"utc24.tga", "ftrvxmtrx_color.png", 3},
    {"ctc32.tga", "ftrvxmtrx_color.png", 3},
    {"utc32.tga", "ftrvxmtrx_color.png", 3},
    {"ctc24.tga", "imagers_ctc24.tga.png", 3},
    {"utc24.tga", "imagers_utc24.tga.png", 3},
    {"utc32.tga", "imagers_utc32.tga.png", 3, false}, // keeps the undefined alpha 0
    {"monochrome16_top_left_rle.tga", "ftrvxmtrx_monochrome16.png", 2},
    {"rgb32_top_left_rle_colormap.tga", "ftrvxmtrx_rgb32.1.png", 4},
    {"pillow_1x1_l_tl_rle.tga", "pillow_1x1_l.png", 1},
    {"pillow_200x32_l_bl_rle.tga", "pillow_200x32_l.png", 1},
    {"pillow_200x32_la_tl_rle.tga", "pillow_200x32_la.png", 2},
    {"pillow_200x32_p_tl_rle.tga", "pillow_200x32_p.png", 3},
    {"pillow_200x32_p_bl_raw_origin.tga", "pillow_200x32_p.png", 3},
    {"pillow_200x32_rgba_bl_rle.tga", "pillow_200x32_rgba.png", 4},
    {"pillow_cross_scan_line.tga", "pillow_cross_scan_line.png", 1},
    {"pillow_p_16.tga", "pillow_p_16.png", 3},
    {"imagers_b5-attrib.tga", "imagers_b5-attrib.tga.png", 4, false, 1}, // ignores the alpha bit
    {"imagers_b5-noattrib.tga", "imagers_b5-noattrib.tga.png", 3, true, 1},
    {"imagers_b5-cmap.tga", "imagers_b5-cmap.tga.png", 3, true, 1},
    {"imagers_b5-unused-cmap.tga", "imagers_b5-unused-cmap.tga.png", 3, true, 1},
    {"imagers_cmap_offset.tga", "imagers_cmap_offset.tga.png", 3},
    {"libgd_tga_read_rgb_rle.tga", "libgd_tga_read_rgb.png", 4},
    {"wuffs_bricks-gray.tga", "wuffs_bricks-gray.png", 1},
};

// The decoded picture as RGBA, grey spread over the three colours and a
// missing alpha taken as opaque.
Bytes AsRgba(const Image& image)
{
    Bytes out;
    // The cast comes first so that the product is computed in std::size_t and not in int, which a
    // large picture could overflow.
    out.reserve(std::size_t(image.width) * image.height * 4);
    const std::size_t count = std::size_t(image.width) * image.height;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = image.pixels.data() + i * image.channels;
        const bool grey = image.channels <= 2;
        out.push_back(p[0]);
        out.push_back(grey ? p[0] : p[1]);
        out.push_back(grey ? p[0] : p[2]);
        // Alpha is the last channel, p[1] for grey and p[3] for colour. A grey pixel (10, 64)
        // becomes 10, 10, 10, 64.
        out.push_back(image.hasAlpha() ? p[image.channels - 1] : 255);
    }
    return out;
}

TEST(TgaCorpus, MatchesReferencePictures)
{
    SKIP_WITHOUT_CORPUS();
    for (const ReferenceCase& c : kReferences) {
        // Adds the pair of names to every failure in this round. A failing ASSERT ends the whole
        // test, so later rows are then not compared.
        SCOPED_TRACE(std::string(c.tga) + " against " + c.png);
        Decoded out;
        const Status status = DecodeTga(test::ReadBytes(kCorpus / "valid" / "tga" / c.tga), out);
        ASSERT_TRUE(status.ok()) << status.message();
        Image reference;
        const Status read = test::ReadReferencePng(kCorpus / "ref" / "tga" / c.png, test::PngLayout::Rgba, reference);
        ASSERT_TRUE(read.ok()) << read.message();
        EXPECT_EQ(out.image.channels, c.channels);
        // The sizes must agree before the loop below, which uses one index for both sample arrays.
        ASSERT_EQ(out.image.width, reference.width);
        ASSERT_EQ(out.image.height, reference.height);
        const Bytes ours = AsRgba(out.image);
        int mismatches = 0;
        for (std::size_t i = 0; i < ours.size(); ++i) {
            // Every fourth sample is alpha.
            if (i % 4 == 3 && !c.compareAlpha)
                continue;
            // The bytes are promoted to int before the subtraction, so a negative difference does
            // not wrap around.
            if (std::abs(ours[i] - reference.pixels[i]) <= c.tolerance)
                continue;
            // All mismatches are counted, but just the first five are printed, to keep a
            // completely wrong picture from flooding the log.
            if (++mismatches <= 5) {
                // Turns the sample index back into a position: at width 200, sample 803 belongs to
                // pixel 200, which is (0, 1), channel 3.
                const std::size_t pixel = i / 4;
                ADD_FAILURE() << "pixel (" << pixel % reference.width << ", " << pixel / reference.width << ") channel "
                              << i % 4 << ": " << int(ours[i]) << " instead of " << int(reference.pixels[i]);
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

// Guards the table against gaps: a PNG added to the reference folder without a row fails here. A
// row whose PNG is missing fails in the comparison test instead.
TEST(TgaCorpus, EveryReferenceIsCompared)
{
    SKIP_WITHOUT_CORPUS();
    std::set<std::string> compared;
    for (const ReferenceCase& c : kReferences)
        compared.insert(c.png);
    for (const fs::path& path : test::CorpusFiles("ref", "tga"))
        EXPECT_TRUE(compared.count(path.filename().string())) << path.filename() << " is not in the table";
}

} // namespace
} // namespace imaging
