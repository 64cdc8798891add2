/*
 * Tests the PNG decoder and encoder against libpng, against corpus files and against each other.
 * Decoder tests compare samples with a reference, or feed in damaged files and hand-built headers
 * and expect a message and no pixels. Encoder tests write a picture, look at the raw chunks
 * through ReadChunks, and often decode the file again to compare it with the source. Tests that
 * need the corpus skip themselves when it is absent.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <omp.h>
#include <zlib.h>

#include "CodecTestSupport.h"
#include "ReferencePng.h"
#include "imaging/PngDecoder.h"
#include "imaging/PngEncoder.h"

namespace imaging {
namespace {

using test::CorpusFiles;
using test::ReadBytes;
using test::SmallIccProfile;

// PNG stores its integers with the highest byte first: 00 00 01 2C is 300. The bytes are widened
// before shifting, since a byte of 0x80 or more shifted by 24 would not fit a signed int.
std::uint32_t BigEndian32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// The chunks of a PNG file by name, as payloads (first of each name), and
// the offset of each chunk's data in the file.
struct Chunks {
    // If the image data is split over several IDAT chunks, this holds the first one alone.
    std::map<std::string, std::vector<std::uint8_t>> data;
    std::map<std::string, std::size_t> offset;

    bool has(const std::string& name) const { return data.count(name) != 0; }
    // IHDR starts with width and height, four bytes each, so the bit depth is byte 8 and the
    // colour type byte 9. Without an IHDR, at() throws.
    int bitDepth() const { return data.at("IHDR")[8]; }
    int colourType() const { return data.at("IHDR")[9]; }
};

// Expects a complete, well-formed file, such as the encoder's own output; CRCs are not checked.
Chunks ReadChunks(const std::vector<std::uint8_t>& file)
{
    Chunks chunks;
    // The first chunk follows the 8-byte signature. A chunk takes 12 bytes besides its payload:
    // length, type and CRC.
    for (std::size_t at = 8; at + 12 <= file.size();) {
        std::uint32_t length = BigEndian32(&file[at]);
        std::string name(file.begin() + at + 4, file.begin() + at + 8);
        if (!chunks.has(name)) {
            chunks.data[name].assign(file.begin() + at + 8, file.begin() + at + 8 + length);
            chunks.offset[name] = at + 8;
        }
        // IHDR has 13 payload bytes, so the walk goes from 8 to 8 + 12 + 13 = 33.
        at += 12 + length;
    }
    return chunks;
}

void Append32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.insert(out.end(), {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)});
}

// A well-formed PNG claiming width x height grey pixels, whose IDAT holds
// one row of zeros (enough for a 1 x 1 picture).
std::vector<std::uint8_t> HeaderOnlyPng(std::uint32_t width, std::uint32_t height)
{
    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The CRC covers the type and the payload but not the length, so those two are joined before
    // it is computed.
    auto chunk = [&](const char* name, std::vector<std::uint8_t> payload) {
        Append32(file, std::uint32_t(payload.size()));
        std::vector<std::uint8_t> typed(name, name + 4);
        typed.insert(typed.end(), payload.begin(), payload.end());
        file.insert(file.end(), typed.begin(), typed.end());
        Append32(file, std::uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
    };
    std::vector<std::uint8_t> header;
    Append32(header, width);
    Append32(header, height);
    // Bit depth 8, colour type 0 (grey), then the standard compression and filter methods and no
    // interlacing.
    header.insert(header.end(), {8, 0, 0, 0, 0});
    chunk("IHDR", header);
    const Bytef row[2] = {0, 0}; // filter byte, one sample
    std::vector<std::uint8_t> idat(64);
    // compress takes the room available in idatSize and leaves the length used there, to which the
    // buffer is then cut.
    uLongf idatSize = idat.size();
    compress(idat.data(), &idatSize, row, sizeof row);
    idat.resize(idatSize);
    chunk("IDAT", idat);
    chunk("IEND", {});
    return file;
}

// Default options write truecolour: colors of 0 means no palette. A failed encode is reported
// here, and the caller goes on with whatever file holds.
std::vector<std::uint8_t> Encode(const Image& image, PngOptions options = {}, const Metadata& metadata = {})
{
    std::vector<std::uint8_t> file;
    Status status = EncodePng(image, options, metadata, file);
    EXPECT_TRUE(status) << status.message();
    return file;
}

// A picture with a transparent hole and a half-transparent band.
Image WithTransparency(int width, int height)
{
    Image image = test::Gradient(width, height, 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t& alpha = image.row(y)[x * 4 + 3];
            // The hole wins where the two overlap. At 64 x 48, columns 0 to 15 are transparent
            // from top to bottom, and the rest of rows 0 to 15 is half transparent.
            alpha = x < width / 4 ? 0 : y < height / 3 ? 128 : 255;
        }
    return image;
}

// ---- decoding ----

TEST(PngDecoder, DecodesThePngSuiteLikeLibpng)
{
    auto files = CorpusFiles("valid", "png");
    if (files.empty())
        GTEST_SKIP() << "corpus absent";
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        Decoded decoded;
        Status status = DecodePng(ReadBytes(path), decoded);
        ASSERT_TRUE(status) << status.message();
        Image reference;
        // The skip comes after the decode, so this file must still be accepted; just the
        // comparison is left out.
        if (path.filename() == "basi6a16.png")
            continue; // libpng's simplified reader gets this one wrong; see the next test
        ASSERT_TRUE(test::ReadReferencePng(path, test::PngLayout::Natural, reference));
        EXPECT_EQ(decoded.image.width, reference.width);
        EXPECT_EQ(decoded.image.height, reference.height);
        EXPECT_EQ(decoded.image.channels, reference.channels);
        EXPECT_EQ(decoded.image.pixels, reference.pixels);
    }
}

TEST(PngDecoder, InterlacedFilesDecodeLikeTheirNonInterlacedTwins)
{
    if (CorpusFiles("valid", "png").empty())
        GTEST_SKIP() << "corpus absent";
    std::filesystem::path folder = std::filesystem::path(TAVELUNE_CORPUS_DIR) / "valid" / "png";
    // The basi and basn files of one suffix hold the same picture with and without interlacing.
    // The suffix 6a16 covers the file whose comparison is skipped above.
    for (const char* name : {"0g01", "6a08", "6a16"}) {
        SCOPED_TRACE(name);
        Decoded interlaced, plain;
        ASSERT_TRUE(DecodePng(ReadBytes(folder / ("basi" + std::string(name) + ".png")), interlaced));
        ASSERT_TRUE(DecodePng(ReadBytes(folder / ("basn" + std::string(name) + ".png")), plain));
        EXPECT_EQ(interlaced.image.channels, plain.image.channels);
        EXPECT_EQ(interlaced.image.pixels, plain.image.pixels);
    }
}

TEST(PngDecoder, RefusesEveryBadCorpusFileWithAMessage)
{
    auto files = CorpusFiles("bad", "png");
    if (files.empty())
        GTEST_SKIP() << "corpus absent";
    // Its empty ancillary chunks are ignored; the picture itself is whole.
    const std::string decodable = "libpng_empty_ancillary_chunks.png";
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        Decoded decoded;
        Status status = DecodePng(ReadBytes(path), decoded);
        if (path.filename() == decodable) {
            EXPECT_TRUE(status) << status.message();
            continue;
        }
        EXPECT_FALSE(status);
        // Searching backwards from position 0 can match at the very start alone, so this tests the
        // prefix.
        EXPECT_EQ(status.message().rfind("PNG: ", 0), 0u) << status.message();
        // The prefix takes 5 characters, so more than 8 means that some words follow it.
        EXPECT_GT(status.message().size(), 8u);
        EXPECT_TRUE(decoded.image.pixels.empty());
    }
}

TEST(PngDecoder, RefusesTruncatedAndCorruptedCopies)
{
    Metadata metadata;
    metadata.exif = test::ExifWithOrientation(1, false);
    std::vector<std::uint8_t> file = Encode(test::Gradient(64, 48, 3), {0, 1}, metadata);
    Chunks chunks = ReadChunks(file);
    std::size_t size = file.size();
    std::vector<std::vector<std::uint8_t>> damaged;
    // 20 bytes end inside IHDR, which runs to byte 33. Dropping 12 bytes removes exactly the empty
    // IEND chunk, and dropping 1 cuts into its CRC.
    for (std::size_t keep : {std::size_t(20), size * 3 / 10, size * 6 / 10, size - 12, size - 1})
        damaged.emplace_back(file.begin(), file.begin() + keep);
    for (const char* name : {"IDAT", "eXIf"}) { // a critical and an ancillary chunk
        std::vector<std::uint8_t> flipped = file;
        // One flipped payload bit no longer agrees with the chunk's CRC. The eXIf case shows that
        // damage is refused even in a chunk the pixels do not need.
        flipped[chunks.offset.at(name) + 3] ^= 0x10;
        damaged.push_back(flipped);
    }
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE("damaged copy " + std::to_string(i));
        Decoded decoded;
        Status status = DecodePng(damaged[i], decoded);
        EXPECT_FALSE(status);
        EXPECT_EQ(status.message().rfind("PNG: ", 0), 0u) << status.message();
        EXPECT_TRUE(decoded.image.pixels.empty());
    }
}

TEST(PngDecoder, RefusesPicturesAboveTheLimitsFromTheHeader)
{
    struct Case {
        std::uint32_t width, height;
        const char* message;
    } cases[] = {{20000, 20000, "larger than the limit"}, {(1u << 20) + 1, 1, "larger than the limit"}};
    // The first case has 400 million pixels in all; the second is a single row, one pixel wider
    // than 2^20. Both files also lack data, so the message is checked to show that the limit was
    // the reason.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        Decoded decoded;
        Status status = DecodePng(HeaderOnlyPng(c.width, c.height), decoded);
        EXPECT_FALSE(status);
        EXPECT_NE(status.message().find(c.message), std::string::npos) << status.message();
    }
    Decoded small; // the same construction at a sane size decodes
    EXPECT_TRUE(DecodePng(HeaderOnlyPng(1, 1), small));
}

TEST(PngDecoder, RefusesAPictureItsDataCannotHoldBeforeAllocatingIt)
{
    // A few dozen bytes of data that claim a quarter of a gigabyte of pixels
    // (or a small picture, still beyond what they could inflate to) are
    // refused from the header, not after the buffer is made and the data
    // found missing.
    for (const auto& [width, height] : {std::pair{16000u, 16000u}, std::pair{1000u, 80u}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        Decoded decoded;
        // Deflate expands by about 1032 to 1 at best. 1000 x 80 grey pixels need 80 rows of 1001
        // bytes, 80080 in all, far beyond what this tiny IDAT can yield. The message differs from
        // that of the limits, so 16000 x 16000 must get past those first.
        Status status = DecodePng(HeaderOnlyPng(width, height), decoded);
        EXPECT_FALSE(status);
        EXPECT_NE(status.message().find("cannot hold a picture of"), std::string::npos) << status.message();
    }
    // The densest file zlib can make still decodes: all zeros, level 9.
    const Image zeros{2000, 2000, 4, std::vector<std::uint8_t>(2000 * 2000 * 4, 0)};
    // Guards the other side of the check above: a bound set too tight would refuse this valid
    // file.
    const std::vector<std::uint8_t> file = Encode(zeros, {0, 9});
    Decoded decoded;
    ASSERT_TRUE(DecodePng(file, decoded));
    EXPECT_EQ(decoded.image.pixels, zeros.pixels);
}

// ---- encoding ----

TEST(PngEncoder, TruecolourRoundTripsEveryChannelLayoutExactly)
{
    struct Case {
        int channels;
        int colourType;
    } cases[] = {{1, 0}, {2, 4}, {3, 2}, {4, 6}};
    // In PNG, colour type 0 is grey, 4 grey with alpha, 2 RGB and 6 RGBA.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        Image picture = test::Gradient(37, 23, c.channels);
        std::vector<std::uint8_t> file = Encode(picture);
        Chunks chunks = ReadChunks(file);
        EXPECT_EQ(chunks.colourType(), c.colourType);
        EXPECT_EQ(chunks.bitDepth(), 8);
        Decoded decoded;
        ASSERT_TRUE(DecodePng(file, decoded));
        EXPECT_EQ(decoded.image.channels, c.channels);
        EXPECT_EQ(decoded.image.pixels, picture.pixels);
    }
}

TEST(PngEncoder, PaletteHasAtMostTheAskedColoursAndTheSmallestBitDepth)
{
    struct Case {
        int colors;
        // The smallest depth whose index range holds the colours asked for. PNG palettes allow 1,
        // 2, 4 and 8 bits, so 5 colours go straight to 4 bits and 17 to 8.
        int bitDepth;
    } cases[] = {{2, 1}, {3, 2}, {4, 2}, {5, 4}, {16, 4}, {17, 8}, {256, 8}};
    Image photo = test::Gradient(80, 60, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colors);
        std::vector<std::uint8_t> file = Encode(photo, {c.colors, 9});
        Chunks chunks = ReadChunks(file);
        EXPECT_EQ(chunks.colourType(), 3);
        std::size_t entries = chunks.data.at("PLTE").size() / 3;
        EXPECT_LE(entries, std::size_t(c.colors));
        EXPECT_GT(entries, std::size_t(c.colors) / 2); // a gradient uses what it gets
        EXPECT_EQ(chunks.bitDepth(), c.bitDepth);
        EXPECT_FALSE(chunks.has("tRNS")); // opaque picture
        Decoded decoded;
        ASSERT_TRUE(DecodePng(file, decoded));
        std::set<std::vector<std::uint8_t>> colours;
        // Steps of three are right because an opaque palette picture decodes to RGB.
        for (std::size_t i = 0; i < decoded.image.pixels.size(); i += 3)
            colours.insert({decoded.image.pixels.begin() + i, decoded.image.pixels.begin() + i + 3});
        EXPECT_LE(colours.size(), std::size_t(c.colors));
    }
}

TEST(PngEncoder, PaletteLeavesTheCallersOpenMpThreadCountAsItWas)
{
    // The palette work runs on one thread; the setting is the caller's.
    omp_set_num_threads(3);
    const Image photo = test::Gradient(64, 48, 3);
    EXPECT_FALSE(Encode(photo, {16, 6}).empty());
    // This reads back the setting itself, so an encoder that left its own single thread in place
    // would give 1 here.
    EXPECT_EQ(omp_get_max_threads(), 3);
}

TEST(PngEncoder, PaletteKeepsAlphaThroughTheNeededTrnsEntriesOnly)
{
    Image picture = WithTransparency(64, 48);
    std::vector<std::uint8_t> file = Encode(picture, {64, 9});
    Chunks chunks = ReadChunks(file);
    ASSERT_TRUE(chunks.has("tRNS"));
    const auto& alphas = chunks.data.at("tRNS");
    // tRNS entries belong to palette entries by index, and palette entries beyond its end count as
    // opaque. A shorter tRNS therefore needs the transparent colours to come first.
    EXPECT_LT(alphas.size(), chunks.data.at("PLTE").size() / 3);
    for (std::uint8_t alpha : alphas)
        EXPECT_LT(alpha, 255); // opaque entries come after and need no tRNS entry
    Decoded decoded;
    ASSERT_TRUE(DecodePng(file, decoded));
    ASSERT_EQ(decoded.image.channels, 4);
    for (int y = 0; y < 48; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(decoded.image.row(y)[0 * 4 + 3], 0);
        // Column 63 lies outside the hole, and the band covers the top 48 / 3 = 16 rows. Reducing
        // the colours must leave these alpha values exact.
        EXPECT_EQ(decoded.image.row(y)[63 * 4 + 3], y < 16 ? 128 : 255);
    }
}

TEST(PngEncoder, PaletteStaysCloseToTheSource)
{
    Image photo = test::Gradient(120, 90, 3);
    Decoded decoded;
    ASSERT_TRUE(DecodePng(Encode(photo, {256, 6}), decoded));
    long total = 0;
    for (std::size_t i = 0; i < photo.pixels.size(); ++i)
        total += std::abs(int(decoded.image.pixels[i]) - int(photo.pixels[i]));
    // The mean catches a drift of the whole picture, the largest difference a few badly matched
    // pixels.
    EXPECT_LT(double(total) / photo.pixels.size(), 3.0);
    EXPECT_LE(test::MaxDifference(decoded.image, photo), 24);
}

TEST(PngEncoder, CompressionLevelIsTheZlibLevel)
{
    Image photo = test::Gradient(200, 100, 3);
    std::size_t stored = Encode(photo, {0, 0}).size();
    std::size_t best = Encode(photo, {0, 9}).size();
    // The samples alone are 200 x 100 x 3 = 60000 bytes; the filter byte of each row and the
    // chunks come on top.
    EXPECT_GT(stored, photo.pixels.size()); // level 0 stores the rows as they are
    EXPECT_LT(best, stored / 4);
}

TEST(PngEncoder, CarriesExifAndAFittingIccProfile)
{
    struct Case {
        const char* name;
        int channels;
        int colors;
        std::vector<std::uint8_t> icc;
        bool iccKept;
    } cases[] = {
        {"RGB profile, truecolour", 3, 0, SmallIccProfile("RGB "), true},
        {"RGB profile, palette", 3, 200, SmallIccProfile("RGB "), true},
        {"grey profile, grey", 1, 0, SmallIccProfile("GRAY"), true},
        {"RGB profile on grey: left out", 1, 0, SmallIccProfile("RGB "), false},
        {"not a profile: left out", 3, 0, std::vector<std::uint8_t>(300, 7), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Metadata metadata;
        metadata.exif = test::ExifWithOrientation(1, true);
        metadata.icc = c.icc;
        // Encode expects success in each case, so a profile that does not fit is dropped without
        // failing the picture.
        std::vector<std::uint8_t> file = Encode(test::Gradient(30, 30, c.channels), {c.colors, 6}, metadata);
        Chunks chunks = ReadChunks(file);
        EXPECT_TRUE(chunks.has("eXIf"));
        EXPECT_EQ(chunks.has("iCCP"), c.iccKept);
        Decoded decoded;
        ASSERT_TRUE(DecodePng(file, decoded));
        EXPECT_EQ(decoded.metadata.exif, metadata.exif);
        // A profile left out comes back as an empty vector.
        EXPECT_EQ(decoded.metadata.icc, c.iccKept ? c.icc : std::vector<std::uint8_t>{});
    }
}

TEST(PngEncoder, RefusesInvalidOptionsAndPictures)
{
    Image photo = test::Gradient(8, 8, 3);
    std::vector<std::uint8_t> out;
    // The values just outside the ranges: a palette has 2 to 256 colours, and levels run from 0 to
    // 9. zlib itself takes -1 as its default level, but here it is refused.
    for (PngOptions options : {PngOptions{1, 6}, PngOptions{257, 6}, PngOptions{0, -1}, PngOptions{0, 10}}) {
        SCOPED_TRACE(std::to_string(options.colors) + " " + std::to_string(options.compressionLevel));
        EXPECT_FALSE(EncodePng(photo, options, {}, out));
        EXPECT_TRUE(out.empty());
    }
    EXPECT_FALSE(EncodePng(Image{}, {}, {}, out));
}

} // namespace
} // namespace imaging
