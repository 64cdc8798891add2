/*
 * Compares the JPEG decoder and encoder with libjpeg driven directly, and checks how they treat
 * damaged, oversized and unusual files. The plain helpers put their libjpeg calls into callbacks
 * run by RunGuarded; a context struct outside the callback owns the libjpeg object, so it can be
 * destroyed whether the callback finished or failed. ReferenceDecode supplies expected pixels,
 * ReadFrame the frame header, and WritePlain the files that need settings EncodeJpeg takes no
 * argument for, such as CMYK input or progressive scans. Corpus tests are skipped when the corpus
 * is missing; the others build their pictures in memory.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "CodecTestSupport.h"
#include "TestPictures.h"
#include "imaging/CodecGuard.h"
#include "imaging/Exif.h"
#include "imaging/JpegDecoder.h"
#include "imaging/JpegEncoder.h"
#include "imaging/JpegErrors.h"

namespace imaging {
namespace {

using test::CorpusFiles;
using test::ReadBytes;
using test::SmallIccProfile;

// ---- libjpeg used directly, as the reference and to write odd fixtures ----

struct PlainDecode {
    jpeg_decompress_struct cinfo{};
    JpegErrorManager errors{};
    const std::vector<std::uint8_t>* file = nullptr;
    // Counted in eighths, so 8 is full size.
    int scaleNum = 8;
    Image image; // as libjpeg hands it out: grey, RGB, or raw CMYK
    // Pointers into image.pixels, one per row, which hold only as long as that vector is not
    // resized.
    std::vector<std::uint8_t*> rows;
};

// First half of a reference decode. It stops before decompression starts, because the caller must
// know the output size to allocate the pixels that PlainPixels fills.
void PlainHeader(void* context)
{
    auto& d = *static_cast<PlainDecode*>(context);
    jpeg_create_decompress(&d.cinfo);
    jpeg_mem_src(&d.cinfo, d.file->data(), d.file->size());
    jpeg_read_header(&d.cinfo, TRUE);
    // jpeg_read_header resets the scale to its default, so the wanted one has to be set after it
    // and before the output size is worked out.
    d.cinfo.scale_num = d.scaleNum;
    d.cinfo.scale_denom = 8;
    jpeg_calc_output_dimensions(&d.cinfo);
}

// Second half, run on the same libjpeg object once the row pointers are in place.
// jpeg_read_scanlines advances output_scanline, which both ends the loop and picks the next row
// pointer.
void PlainPixels(void* context)
{
    auto& d = *static_cast<PlainDecode*>(context);
    jpeg_start_decompress(&d.cinfo);
    while (d.cinfo.output_scanline < d.cinfo.output_height)
        jpeg_read_scanlines(&d.cinfo, d.rows.data() + d.cinfo.output_scanline, 1);
    jpeg_finish_decompress(&d.cinfo);
}

// Decodes with libjpeg's defaults (apart from the scale), one row at a time.
bool ReferenceDecode(const std::vector<std::uint8_t>& file, int scaleNum, Image& out, J_COLOR_SPACE* stored = nullptr)
{
    PlainDecode d;
    d.file = &file;
    d.scaleNum = scaleNum;
    // Must be in place before jpeg_create_decompress, which already reports its errors through it.
    d.cinfo.err = InstallJpegErrors(d.errors);
    bool ok = RunGuarded(d.errors.jump, PlainHeader, &d);
    if (ok) {
        // These output fields were filled by jpeg_calc_output_dimensions, so they are the scaled
        // size and not the stored one.
        d.image = Image{int(d.cinfo.output_width), int(d.cinfo.output_height), d.cinfo.output_components, {}};
        d.image.pixels.resize(d.image.stride() * d.image.height);
        for (int y = 0; y < d.image.height; ++y)
            d.rows.push_back(d.image.row(y));
        if (stored)
            *stored = d.cinfo.jpeg_color_space;
        ok = RunGuarded(d.errors.jump, PlainPixels, &d);
    }
    // Reached on success and failure alike. The struct starts zeroed, so destroying it is harmless
    // even if creation did not get far.
    jpeg_destroy_decompress(&d.cinfo);
    out = std::move(d.image);
    return ok;
}

// What ReadFrame reports about a file. The zero defaults remain when the header cannot be read, so
// a comparison with real component counts or sampling factors then fails.
struct FrameInfo {
    int components = 0;
    int lumaH = 0, lumaV = 0; // sampling factors of the first component
    bool progressive = false;
};

// Reads as far as the frame header, which is enough for the component count and sampling factors;
// no pixels are decoded.
void HeaderOnly(void* context)
{
    auto& d = *static_cast<PlainDecode*>(context);
    jpeg_create_decompress(&d.cinfo);
    jpeg_mem_src(&d.cinfo, d.file->data(), d.file->size());
    jpeg_read_header(&d.cinfo, TRUE);
}

FrameInfo ReadFrame(const std::vector<std::uint8_t>& file)
{
    PlainDecode d;
    d.file = &file;
    d.cinfo.err = InstallJpegErrors(d.errors);
    FrameInfo info;
    if (RunGuarded(d.errors.jump, HeaderOnly, &d))
        info = {d.cinfo.num_components, d.cinfo.comp_info[0].h_samp_factor, d.cinfo.comp_info[0].v_samp_factor,
                bool(d.cinfo.progressive_mode)};
    jpeg_destroy_decompress(&d.cinfo);
    return info;
}

// Settings and state of one direct libjpeg write, used for a single file. `input` names the colour
// space of the samples in `image`, `stored` the one written to the file, and libjpeg converts
// between the two. The output buffer is allocated by libjpeg and released in WritePlain.
struct PlainEncode {
    jpeg_compress_struct cinfo{};
    JpegErrorManager errors{};
    const Image* image = nullptr;
    J_COLOR_SPACE input = JCS_RGB;
    J_COLOR_SPACE stored = JCS_YCbCr;
    bool adobeMarker = false;
    int quality = 95;
    bool optimizeCoding = false;       // Huffman tables made for the picture
    bool progressive = false;          // libjpeg's standard progressive script
    std::vector<jpeg_scan_info> scans; // a script of our own
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
};

// Writes the picture with the chosen settings. The order matters: jpeg_set_defaults needs the
// input colour space and overwrites the other parameters, so every choice that departs from the
// defaults comes after it.
void PlainWrite(void* context)
{
    auto& e = *static_cast<PlainEncode*>(context);
    jpeg_create_compress(&e.cinfo);
    // With a null buffer libjpeg allocates one with malloc and enlarges it as needed; buffer and
    // size are final after jpeg_finish_compress.
    jpeg_mem_dest(&e.cinfo, &e.buffer, &e.size);
    e.cinfo.image_width = JDIMENSION(e.image->width);
    e.cinfo.image_height = JDIMENSION(e.image->height);
    e.cinfo.input_components = e.image->channels;
    e.cinfo.in_color_space = e.input;
    jpeg_set_defaults(&e.cinfo);
    jpeg_set_colorspace(&e.cinfo, e.stored);
    jpeg_set_quality(&e.cinfo, e.quality, TRUE);
    e.cinfo.optimize_coding = e.optimizeCoding;
    // jpeg_set_colorspace sets this flag itself, and turns it on for CMYK, so the override must
    // follow it or the plain CMYK fixture would carry an Adobe marker.
    e.cinfo.write_Adobe_marker = e.adobeMarker;
    if (e.progressive)
        jpeg_simple_progression(&e.cinfo);
    // Replaces any script set up above. libjpeg keeps only the pointer, so the vector must stay
    // unchanged until compression is finished.
    if (!e.scans.empty()) {
        e.cinfo.scan_info = e.scans.data();
        e.cinfo.num_scans = int(e.scans.size());
    }
    jpeg_start_compress(&e.cinfo, TRUE);
    while (e.cinfo.next_scanline < e.cinfo.image_height) {
        // libjpeg's row type is not const, although the compressor only reads the samples.
        JSAMPROW row = const_cast<JSAMPROW>(e.image->row(int(e.cinfo.next_scanline)));
        jpeg_write_scanlines(&e.cinfo, &row, 1);
    }
    jpeg_finish_compress(&e.cinfo);
}

// Runs the write and returns a copy of the bytes. A failure is recorded as a test failure with
// libjpeg's message and gives an empty file.
std::vector<std::uint8_t> WritePlain(PlainEncode& e)
{
    e.cinfo.err = InstallJpegErrors(e.errors);
    bool ok = RunGuarded(e.errors.jump, PlainWrite, &e);
    jpeg_destroy_compress(&e.cinfo);
    std::vector<std::uint8_t> file;
    if (ok)
        file.assign(e.buffer, e.buffer + e.size);
    // Destroying the compressor does not release this buffer, so it is freed here, after the bytes
    // have been copied.
    std::free(e.buffer);
    EXPECT_TRUE(ok) << e.errors.message;
    return file;
}

// A progressive scan script that sends every AC coefficient of every
// component in scans of its own, each in `1 + refinements` bit steps, after
// as many DC scans: (1 + refinements) * (1 + 63 * components) scans.
std::vector<jpeg_scan_info> ManyScans(int components, int refinements)
{
    std::vector<jpeg_scan_info> scans;
    // Appends one scan. A negative component means all components interleaved, which progressive
    // JPEG allows for DC scans only. Ss to Se is the range of coefficients, Al the lowest bit sent
    // so far and Ah the value of Al in the scan before, or 0 for a first scan.
    auto add = [&](int component, int from, int to, int ah, int al) {
        jpeg_scan_info scan{};
        scan.comps_in_scan = component < 0 ? components : 1;
        for (int c = 0; c < scan.comps_in_scan; ++c)
            scan.component_index[c] = component < 0 ? c : component;
        scan.Ss = from, scan.Se = to, scan.Ah = ah, scan.Al = al;
        scans.push_back(scan);
    };
    // The first scan leaves out the lowest `refinements` bits and each later one adds a single
    // bit. With one refinement the pairs (Ah, Al) are (0, 1) and then (1, 0).
    add(-1, 0, 0, 0, refinements);
    for (int bit = refinements; bit > 0; --bit)
        add(-1, 0, 0, bit, bit - 1);
    // Three components without refinements give 1 DC scan and 3 * 63 = 189 AC scans, 190 together.
    for (int c = 0; c < components; ++c)
        for (int k = 1; k < 64; ++k) {
            add(c, k, k, 0, refinements);
            for (int bit = refinements; bit > 0; --bit)
                add(c, k, k, bit, bit - 1);
        }
    return scans;
}

// Puts the scale last so that most tests can leave it out; the default decodes at full size.
Status Decode(const std::vector<std::uint8_t>& file, Decoded& out, DecodeScale scale = {})
{
    return DecodeJpeg(file, scale, out);
}

// The default quality of 90 keeps full chroma resolution. A failed encode is recorded without
// ending the test, and the caller goes on with whatever is in the file vector.
std::vector<std::uint8_t> Encode(const Image& image, int quality = 90, const Metadata& metadata = {})
{
    std::vector<std::uint8_t> file;
    Status status = EncodeJpeg(image, quality, metadata, file);
    EXPECT_TRUE(status) << status.message();
    return file;
}

// Corpus files that must be refused with an "Unsupported JPEG" message instead of being compared
// with the reference. The match is by file name, so another valid file that libjpeg cannot read
// would need its name added here.
bool IsUnsupportedByLibjpeg(const std::string& name)
{
    return name == "ljt_monkey12.jpg" || name == "jpegdec_jpeg_lossless_sel1.jpg";
}

// ---- decoding the public corpus ----

TEST(JpegDecoder, DecodesEveryValidCorpusFileLikeLibjpeg)
{
    auto files = CorpusFiles("valid", "jpeg");
    if (files.empty())
        GTEST_SKIP() << "corpus absent";
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        auto file = ReadBytes(path);
        Decoded decoded;
        Status status = Decode(file, decoded);
        // Handled before the reference decode, which could not succeed for these files either.
        if (IsUnsupportedByLibjpeg(path.filename().string())) {
            EXPECT_FALSE(status);
            EXPECT_NE(status.message().find("Unsupported JPEG"), std::string::npos) << status.message();
            continue;
        }
        ASSERT_TRUE(status) << status.message();
        Image reference;
        J_COLOR_SPACE stored = JCS_UNKNOWN;
        ASSERT_TRUE(ReferenceDecode(file, 8, reference, &stored));
        EXPECT_EQ(decoded.image.width, reference.width);
        EXPECT_EQ(decoded.image.height, reference.height);
        bool grey = stored == JCS_GRAYSCALE;
        EXPECT_EQ(decoded.image.channels, grey ? 1 : 3);
        // For both of these libjpeg hands out four raw CMYK channels, which cannot be compared
        // with the decoder's RGB.
        if (stored == JCS_CMYK || stored == JCS_YCCK)
            continue; // colour conversion checked on fixtures below
        // Exact equality, so any decoding option that alters even one sample compared with
        // libjpeg's defaults shows up here.
        EXPECT_EQ(decoded.image.pixels, reference.pixels);
    }
}

TEST(JpegDecoder, RefusesEveryBadCorpusFileWithAMessage)
{
    auto files = CorpusFiles("bad", "jpeg");
    if (files.empty())
        GTEST_SKIP() << "corpus absent";
    // Its Adobe segment is one byte short; libjpeg skips the stray byte and
    // the picture decodes whole, as other readers do.
    const std::string decodable = "pillow_truncated_app14.jpg";
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        Decoded decoded;
        Status status = Decode(ReadBytes(path), decoded);
        if (path.filename() == decodable) {
            EXPECT_TRUE(status) << status.message();
            continue;
        }
        EXPECT_FALSE(status);
        // rfind with position 0 tests for a prefix. The prefix has six characters, so the size
        // check below asks for at least three more of actual explanation.
        EXPECT_EQ(status.message().rfind("JPEG: ", 0), 0u) << status.message();
        EXPECT_GT(status.message().size(), 8u);
        // A refused file must not leave a partly decoded picture behind.
        EXPECT_TRUE(decoded.image.pixels.empty());
    }
}

TEST(JpegDecoder, KeepsOrientationAndMetadataOfCorpusFiles)
{
    if (CorpusFiles("valid", "jpeg").empty())
        GTEST_SKIP() << "corpus absent";
    std::filesystem::path folder = std::filesystem::path(TAVELUNE_CORPUS_DIR) / "valid" / "jpeg";
    // Starts at 2 because 1 is the normal orientation and could not be told apart from a file
    // without the tag.
    for (int orientation = 2; orientation <= 8; ++orientation) {
        Decoded decoded;
        ASSERT_TRUE(
            Decode(ReadBytes(folder / ("pillow_hopper_orientation_" + std::to_string(orientation) + ".jpg")), decoded));
        EXPECT_EQ(decoded.orientation, orientation);
        // The tag in the Exif block still has its stored value: decoding reports the orientation
        // but does not reset it.
        EXPECT_EQ(ReadExifOrientation(decoded.metadata.exif), orientation);
    }
    Decoded ycck; // its profile spans several APP2 markers
    ASSERT_TRUE(Decode(ReadBytes(folder / "jpegdec_ycck.jpg"), ycck));
    // One APP2 marker holds at most 65535 - 2 length bytes - 14 bytes of ICC header = 65519 bytes
    // of profile, so a larger result proves that chunks were joined.
    EXPECT_GT(ycck.metadata.icc.size(), 65519u);
    // Every ICC profile has this signature at offset 36; finding it there shows that the marker
    // headers were stripped.
    EXPECT_EQ(std::string(ycck.metadata.icc.begin() + 36, ycck.metadata.icc.begin() + 40), "acsp");
    EXPECT_FALSE(ycck.metadata.xmp.empty());
    // "II" is the little-endian byte order mark of the TIFF data, so the block starts there and
    // not at the "Exif" identifier of the marker.
    EXPECT_EQ(std::string(ycck.metadata.exif.begin(), ycck.metadata.exif.begin() + 2), "II");

    Decoded missingChunk; // the profile is dropped, the picture kept
    ASSERT_TRUE(Decode(ReadBytes(folder / "jpegdec_icc_missing_chunk.jpeg"), missingChunk));
    EXPECT_TRUE(missingChunk.metadata.icc.empty());
    EXPECT_FALSE(missingChunk.image.pixels.empty());
}

// ---- colour models ----

TEST(JpegDecoder, TurnsCmykAndYcckIntoRgb)
{
    // Pure red ink: no cyan, full magenta and yellow, no black.
    const std::vector<std::uint8_t> ink = {0, 255, 255, 0};
    struct Case {
        const char* name;
        J_COLOR_SPACE stored;
        bool adobe; // Adobe marker: samples stored inverted (255 = no ink)
    } cases[] = {{"Adobe CMYK", JCS_CMYK, true}, {"Adobe YCCK", JCS_YCCK, true}, {"plain CMYK", JCS_CMYK, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> samples = ink;
        // Turns {0, 255, 255, 0} into {255, 0, 0, 255}, the same ink in Adobe's inverted form. All
        // three cases must therefore decode to the same red.
        if (c.adobe)
            for (auto& v : samples)
                v = std::uint8_t(255 - v);
        Image cmyk = test::Filled(16, 16, samples);
        PlainEncode e;
        e.image = &cmyk;
        e.input = JCS_CMYK;
        e.stored = c.stored;
        e.adobeMarker = c.adobe;
        Decoded decoded;
        ASSERT_TRUE(Decode(WritePlain(e), decoded));
        ASSERT_EQ(decoded.image.channels, 3);
        // The small tolerance covers the rounding of lossy coding and of the colour conversion.
        EXPECT_LE(test::MaxDifference(decoded.image, test::Filled(16, 16, {255, 0, 0})), 3);
    }
}

// ---- damaged and hostile data ----

std::vector<std::uint8_t> ProgressiveGradient()
{
    // Built once and kept, since the encoder context only points at it.
    static const Image photo = test::Gradient(96, 64, 3);
    PlainEncode e;
    e.image = &photo;
    e.progressive = true;
    return WritePlain(e);
}

// By default libjpeg only warns about such damage, fills in the lost part and carries on. These
// cases require an error instead, for baseline and progressive data, which libjpeg decodes in
// different ways.
TEST(JpegDecoder, RefusesTruncatedAndCorruptedCopies)
{
    struct Source {
        const char* name;
        std::vector<std::uint8_t> file;
    } sources[] = {{"baseline", Encode(test::Gradient(96, 64, 3))}, {"progressive", ProgressiveGradient()}};
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        Decoded whole;
        ASSERT_TRUE(Decode(source.file, whole));
        std::size_t size = source.file.size();
        std::vector<std::vector<std::uint8_t>> damaged;
        // For a file of 1000 bytes this keeps 300, 600, 950 and 998. The last copy loses just the
        // two bytes of the end marker and must still be refused.
        for (std::size_t keep : {size * 3 / 10, size * 6 / 10, size * 95 / 100, size - 2})
            damaged.emplace_back(source.file.begin(), source.file.begin() + keep);
        // A restart marker where none is expected, in the middle of the data.
        std::vector<std::uint8_t> marker = source.file;
        // Overwrites two bytes of data in place, so the length stays the same and only the content
        // is wrong.
        marker[size * 7 / 10] = 0xFF;
        marker[size * 7 / 10 + 1] = 0xD3;
        damaged.push_back(marker);
        for (std::size_t i = 0; i < damaged.size(); ++i) {
            SCOPED_TRACE("damaged copy " + std::to_string(i));
            Decoded decoded;
            Status status = Decode(damaged[i], decoded);
            EXPECT_FALSE(status);
            EXPECT_EQ(status.message().rfind("JPEG: ", 0), 0u) << status.message();
            EXPECT_TRUE(decoded.image.pixels.empty());
        }
    }
}

TEST(JpegDecoder, RefusesPicturesAboveThePixelLimitFromTheHeader)
{
    // A valid small file whose frame header is rewritten to claim a size;
    // the data that follows would never fill it.
    std::vector<std::uint8_t> file = Encode(test::Gradient(16, 16, 3));
    // Skips the two-byte start marker and looks for the baseline frame header, FF C0. The search
    // has no end check and relies on Encode writing a baseline file.
    std::size_t sof = 2;
    while (!(file[sof] == 0xFF && file[sof + 1] == 0xC0))
        ++sof;
    // 400 and 325 million pixels. Each side still fits the 16-bit field and stays under libjpeg's
    // own limit of 65500, so the refusal has to come from the pixel count.
    struct Case {
        unsigned width, height;
    } cases[] = {{20000, 20000}, {65000, 5000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        std::vector<std::uint8_t> huge = file;
        // After the marker come two length bytes and one precision byte, then height and width,
        // high byte first. 20000 is 0x4E20 and becomes 4E 20.
        huge[sof + 5] = std::uint8_t(c.height >> 8), huge[sof + 6] = std::uint8_t(c.height);
        huge[sof + 7] = std::uint8_t(c.width >> 8), huge[sof + 8] = std::uint8_t(c.width);
        Decoded decoded;
        Status status = Decode(huge, decoded);
        EXPECT_FALSE(status);
        EXPECT_NE(status.message().find("larger than the limit"), std::string::npos) << status.message();
    }
}

TEST(JpegDecoder, RefusesAFrameItsDataCannotHoldBeforeAllocatingIt)
{
    // The frame header of a small file rewritten to claim a picture within
    // the limits: a bit per block is more than the file has.
    std::vector<std::uint8_t> file = Encode(test::Gradient(16, 16, 3));
    std::size_t sof = 2;
    while (!(file[sof] == 0xFF && file[sof + 1] == 0xC0))
        ++sof;
    // 4000 is 0x0FA0, written as 0F A0 for both sides. That makes 500 * 500 = 250000 luma blocks,
    // or 31250 bytes at one bit each, far more than a 16 x 16 picture takes.
    file[sof + 5] = 4000 >> 8, file[sof + 6] = 4000 & 0xFF, file[sof + 7] = 4000 >> 8, file[sof + 8] = 4000 & 0xFF;
    Decoded decoded;
    Status status = Decode(file, decoded);
    EXPECT_FALSE(status);
    EXPECT_NE(status.message().find("cannot hold a picture of 4000 x 4000 pixels"), std::string::npos)
        << status.message();

    // The densest real files still decode: one flat colour at the lowest
    // quality, baseline and progressive, grey and colour with halved chroma.
    for (const int channels : {1, 3}) {
        // The counterpart of the refusal above: 2048 x 2048 is 65536 blocks per full-size
        // component with next to nothing to code in them. If the size estimate were too strict,
        // these files would be turned away.
        const Image flat{2048, 2048, channels, std::vector<std::uint8_t>(2048 * 2048 * channels, 77)};
        for (const bool progressive : {false, true}) {
            SCOPED_TRACE(std::to_string(channels) + (progressive ? " progressive" : " baseline"));
            PlainEncode e;
            e.image = &flat;
            e.input = channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
            e.stored = channels == 1 ? JCS_GRAYSCALE : JCS_YCbCr;
            e.quality = 1;
            // Tables made for the picture give its few symbols the shortest codes, which brings
            // the file closest to the lower bound.
            e.optimizeCoding = true;
            e.progressive = progressive;
            ASSERT_TRUE(Decode(WritePlain(e), decoded));
            EXPECT_EQ(decoded.image.width, 2048);
        }
    }
}

TEST(JpegDecoder, RefusesProgressiveFilesWithTooManyScans)
{
    // Real encoders write about ten scans, twenty at most; the limit is 100.
    struct Case {
        int channels, refinements;
        bool accepted;
    } cases[] = {{1, 0, true}, {3, 0, false}, {1, 1, false}}; // 64, 190 and 128 scans
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels, " + std::to_string(c.refinements) + " refinements");
        Image picture = test::Gradient(16, 16, c.channels);
        PlainEncode e;
        e.image = &picture;
        e.input = c.channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
        e.stored = c.channels == 1 ? JCS_GRAYSCALE : JCS_YCbCr;
        // The scan count depends on channels and refinements and not on the picture size, so 16 x
        // 16 pixels are enough.
        e.scans = ManyScans(c.channels, c.refinements);
        Decoded decoded;
        Status status = Decode(WritePlain(e), decoded);
        EXPECT_EQ(bool(status), c.accepted) << status.message();
        if (!c.accepted) {
            // The message must name the scans, so that a refusal for some other reason does not
            // pass.
            EXPECT_NE(status.message().find("scans"), std::string::npos) << status.message();
        }
    }
}

// ---- shrink on load ----

TEST(JpegDecoder, ShrinksOnLoadAtTheScaleItIsGiven)
{
    // Sizes follow ceil(side * eighths / 8): 1001 * 3 / 8 = 375.4 gives 376 and 801 * 3 / 8 =
    // 300.4 gives 301. Requests outside 1 to 8 are brought to the nearer end.
    struct Case {
        int width, height, orientation;
        int eighths;
        int expectedWidth, expectedHeight; // stored (not upright) axes
    } cases[] = {
        {1600, 1200, 1, 8, 1600, 1200}, // full size
        {1600, 1200, 1, 1, 200, 150},    {1600, 1200, 1, 2, 400, 300},
        {1600, 1200, 1, 4, 800, 600},    {1001, 801, 1, 1, 126, 101}, // scaled sizes round up
        {1001, 801, 1, 3, 376, 301},                                  // any eighth libjpeg knows
        {4000, 1000, 6, 1, 500, 125},                                 // the orientation plays no part
        {1600, 1200, 1, 0, 200, 150},                                 // below 1/8: 1/8
        {1600, 1200, 1, 16, 1600, 1200},                              // above 8/8: full size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " o" + std::to_string(c.orientation) +
                     " at " + std::to_string(c.eighths) + "/8");
        Metadata metadata;
        // Orientation 6 means a quarter turn, yet the 4000 x 1000 case expects 500 x 125: the
        // stored axes are scaled and the tag is only reported.
        metadata.exif = test::ExifWithOrientation(c.orientation, false);
        Decoded decoded;
        ASSERT_TRUE(Decode(Encode(test::Gradient(c.width, c.height, 3), 75, metadata), decoded, {c.eighths}));
        EXPECT_EQ(decoded.orientation, c.orientation);
        EXPECT_EQ(decoded.image.width, c.expectedWidth);
        EXPECT_EQ(decoded.image.height, c.expectedHeight);
    }
}

TEST(JpegDecoder, ScaledDecodeMatchesLibjpegAtTheSameScale)
{
    std::vector<std::uint8_t> file = Encode(test::Gradient(640, 480, 3));
    Decoded decoded;
    ASSERT_TRUE(Decode(file, decoded, {2}));
    Image reference;
    // Scale 2 is 2/8, so 640 becomes 160. Equal pixels show that libjpeg's own scaling was used,
    // not a full decode resized afterwards.
    ASSERT_TRUE(ReferenceDecode(file, 2, reference));
    EXPECT_EQ(decoded.image.width, 160);
    EXPECT_EQ(decoded.image.pixels, reference.pixels);
}

// ---- encoding ----

TEST(JpegEncoder, RoundTripsColourAndGreyPictures)
{
    // JPEG has no alpha, so grey with alpha comes back as one channel and RGB with alpha as three.
    struct Case {
        int channels;
        int decodedChannels;
    } cases[] = {{1, 1}, {2, 1}, {3, 3}, {4, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        // Neither 33 nor 17 is a multiple of 8, so the partly filled blocks at the right and
        // bottom edges are covered too.
        Image picture = test::Gradient(33, 17, c.channels);
        // Alpha is the last channel of each pixel: with two channels the loop visits indices 1, 3,
        // 5 and so on.
        if (picture.hasAlpha())
            for (std::size_t i = c.channels - 1; i < picture.pixels.size(); i += c.channels)
                picture.pixels[i] = 255; // opaque: compositing changes nothing
        std::vector<std::uint8_t> file = Encode(picture, 95);
        EXPECT_EQ(ReadFrame(file).components, c.decodedChannels);
        Decoded decoded;
        ASSERT_TRUE(Decode(file, decoded));
        EXPECT_EQ(decoded.image.width, 33);
        EXPECT_EQ(decoded.image.height, 17);
        ASSERT_EQ(decoded.image.channels, c.decodedChannels);
        Image colours = picture;
        // MaxDifference needs pictures of the same layout, so the alpha samples are dropped from
        // the copy before comparing.
        if (picture.hasAlpha()) { // compare the colour channels only
            colours.channels = c.decodedChannels;
            colours.pixels.clear();
            for (std::size_t i = 0; i < picture.pixels.size(); ++i)
                if (int(i % c.channels) != c.channels - 1)
                    colours.pixels.push_back(picture.pixels[i]);
        }
        EXPECT_LE(test::MaxDifference(decoded.image, colours), 8);
    }
}

TEST(JpegEncoder, CompositesAlphaOverWhite)
{
    // Each channel is blended as (value * alpha + 255 * (255 - alpha)) / 255. For 200 at alpha 128
    // that is (25600 + 32385) / 255 = 227, and for 0 it is 127.
    struct Case {
        std::vector<std::uint8_t> pixel;
        std::vector<std::uint8_t> expected;
    } cases[] = {{{0, 0, 0, 0}, {255, 255, 255}},
                 {{0, 0, 0, 255}, {0, 0, 0}},
                 {{200, 0, 0, 128}, {227, 127, 127}},
                 {{0, 0}, {255}},
                 {{0, 128}, {127}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.pixel.size()));
        Decoded decoded;
        ASSERT_TRUE(Decode(Encode(test::Filled(16, 16, c.pixel), 100), decoded));
        EXPECT_LE(test::MaxDifference(decoded.image, test::Filled(16, 16, c.expected)), 2);
    }
}

TEST(JpegEncoder, FlatColourStaysFlat)
{
    Decoded decoded;
    // A single colour has no detail to lose, so what error remains comes from colour conversion
    // and quantising the block averages. The size is no multiple of 8, so a badly padded edge
    // would show as well.
    ASSERT_TRUE(Decode(Encode(test::Filled(50, 30, {12, 140, 230}), 80), decoded));
    EXPECT_LE(test::MaxDifference(decoded.image, test::Filled(50, 30, {12, 140, 230})), 2);
}

TEST(JpegEncoder, QualityPicksChromaSubsamplingAndZeroActsAsOne)
{
    Image photo = test::Gradient(64, 48, 3);
    // 89 and 90 sit on either side of the switch to full chroma.
    struct Case {
        int quality;
        int lumaSampling; // 2: chroma halved both ways; 1: full chroma
    } cases[] = {{1, 2}, {40, 2}, {89, 2}, {90, 1}, {100, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        FrameInfo frame = ReadFrame(Encode(photo, c.quality));
        EXPECT_EQ(frame.lumaH, c.lumaSampling);
        EXPECT_EQ(frame.lumaV, c.lumaSampling);
    }
    // Compares whole files, so quality 0 must produce exactly the output of quality 1.
    EXPECT_EQ(Encode(photo, 0), Encode(photo, 1));
    EXPECT_LT(Encode(photo, 10).size(), Encode(photo, 95).size());
}

TEST(JpegEncoder, CarriesExifXmpAndIccAsGiven)
{
    Metadata metadata;
    metadata.exif = test::ExifWithOrientation(6, true);
    // Done before encoding, so the tag read back below is 1 and not 6, while the block itself must
    // return byte for byte.
    ResetExifOrientation(metadata.exif);
    metadata.xmp.assign(200, 'x');
    // 150000 / 65519 is a little over 2, hence the third marker.
    metadata.icc.resize(150000); // needs three APP2 markers
    // The pattern repeats every 256 bytes and a full chunk is not a multiple of that, so swapped
    // or shifted chunks would change the result. The bytes form no real profile header and are
    // still expected back unchanged.
    for (std::size_t i = 0; i < metadata.icc.size(); ++i)
        metadata.icc[i] = std::uint8_t(i * 7);
    Decoded decoded;
    ASSERT_TRUE(Decode(Encode(test::Gradient(20, 20, 3), 80, metadata), decoded));
    EXPECT_EQ(decoded.metadata.exif, metadata.exif);
    EXPECT_EQ(decoded.orientation, 1);
    EXPECT_EQ(decoded.metadata.xmp, metadata.xmp);
    EXPECT_EQ(decoded.metadata.icc, metadata.icc);
}

// A profile must describe the samples as written: the CMYK profile of a
// source that was decoded to RGB, or an RGB profile on a grey JPEG, would
// make colour-managed viewers misread the colours.
TEST(JpegEncoder, WritesOnlyAProfileOfItsOwnColourSpace)
{
    // `space` is the four-character colour space signature given to the profile, padded with a
    // blank where needed. It has to match what is written: pictures with alpha count as colour,
    // since they are flattened to RGB first.
    struct Case {
        const char* name;
        int channels;
        const char* space;
        bool kept;
    } cases[] = {
        {"RGB profile, colour", 3, "RGB ", true},          {"RGB profile, colour with alpha", 4, "RGB ", true},
        {"grey profile, grey", 1, "GRAY", true},           {"CMYK profile, colour: left out", 3, "CMYK", false},
        {"RGB profile, grey: left out", 1, "RGB ", false}, {"grey profile, colour: left out", 3, "GRAY", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Metadata metadata;
        metadata.icc = SmallIccProfile(c.space);
        Decoded decoded;
        ASSERT_TRUE(Decode(Encode(test::Gradient(20, 20, c.channels), 80, metadata), decoded));
        // A profile of the wrong space is dropped without failing the encode, so the picture still
        // decodes and just has an empty profile.
        EXPECT_EQ(decoded.metadata.icc, c.kept ? metadata.icc : std::vector<std::uint8_t>{});
    }
}

TEST(JpegEncoder, RefusesInvalidPictures)
{
    std::vector<std::uint8_t> out;
    Image empty;
    EXPECT_FALSE(EncodeJpeg(empty, 80, {}, out));
    // 10 x 10 pixels of three channels need 300 bytes. With only 50 the encoder must refuse, or it
    // would read past the end of the vector.
    Image tooShort = test::Gradient(10, 10, 3);
    tooShort.pixels.resize(50);
    EXPECT_FALSE(EncodeJpeg(tooShort, 80, {}, out));
    // Checked after both calls: neither refusal may leave bytes in the output.
    EXPECT_TRUE(out.empty());
}

} // namespace
} // namespace imaging
