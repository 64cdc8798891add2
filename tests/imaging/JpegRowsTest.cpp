// The JPEG decoder that reads its file as it goes and hands its rows over
// a strip at a time: the same pixels as the whole decode at every scale,
// and every failure (damaged data, the receiver's own) stops it with a
// status.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "CodecTestSupport.h"
#include "imaging/JpegDecoder.h"
#include "imaging/JpegEncoder.h"
#include "support/TempFolder.h"

namespace imaging {
namespace {

// Records what the decoder hands over; fails the call after `failAfter`
// rows when asked to.
class RecordingReceiver : public RowReceiver {
public:
    DecodeScale scale;
    int failAfter = -1;
    Size askedFor;
    PictureRows picture;
    std::vector<int> strips;
    std::vector<std::uint8_t> pixels;

    DecodeScale ScaleFor(Size stored, int) override
    {
        askedFor = stored;
        return scale;
    }
    Status Begin(const PictureRows& rows, Metadata) override
    {
        picture = rows;
        return Status::Ok();
    }
    Status Rows(const std::uint8_t* rows, int count) override
    {
        strips.push_back(count);
        pixels.insert(pixels.end(), rows, rows + std::size_t(picture.width) * picture.channels * count);
        if (failAfter >= 0 && int(pixels.size() / (std::size_t(picture.width) * picture.channels)) >= failAfter)
            return Status::Error(Failure::NotEnoughMemory, {"1", "2"});
        return Status::Ok();
    }
};

std::vector<std::uint8_t> Jpeg(int width, int height, int channels)
{
    std::vector<std::uint8_t> file;
    EXPECT_TRUE(EncodeJpeg(test::Gradient(width, height, channels), 90, {}, file));
    return file;
}

std::string Written(const testing_support::TempFolder& dir, const std::vector<std::uint8_t>& bytes)
{
    const std::string path = dir / "photo.jpg";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
}

Status DecodeFromFile(const std::string& path, RecordingReceiver& receiver)
{
    SourceFile file;
    if (Status open = file.Open(path); !open)
        return open;
    return DecodeJpegRows(file, receiver);
}

struct RowsCase {
    int width, height, channels, eighths;
};

void PrintTo(const RowsCase& c, std::ostream* os)
{
    *os << c.width << "x" << c.height << "x" << c.channels << " at " << c.eighths << "/8";
}

class JpegRowsTest : public testing::TestWithParam<RowsCase> {};

TEST_P(JpegRowsTest, HandsOverThePixelsOfTheWholeDecodeInStrips)
{
    const RowsCase c = GetParam();
    const testing_support::TempFolder dir;
    const std::vector<std::uint8_t> bytes = Jpeg(c.width, c.height, c.channels);
    Decoded whole;
    ASSERT_TRUE(DecodeJpeg(bytes, {c.eighths}, whole));

    RecordingReceiver receiver;
    receiver.scale = {c.eighths};
    ASSERT_TRUE(DecodeFromFile(Written(dir, bytes), receiver));
    EXPECT_EQ(receiver.askedFor, (Size{c.width, c.height}));
    EXPECT_EQ(receiver.picture.stored, (Size{c.width, c.height}));
    EXPECT_EQ(receiver.picture.width, whole.image.width);
    EXPECT_EQ(receiver.picture.height, whole.image.height);
    EXPECT_EQ(receiver.picture.channels, whole.image.channels);
    EXPECT_EQ(receiver.pixels, whole.image.pixels);
    for (const int strip : receiver.strips)
        EXPECT_TRUE(strip >= 1 && strip <= 16) << strip;
}

// Sizes that are no multiple of a block or of a strip, grey and colour,
// larger than one read of the file.
INSTANTIATE_TEST_SUITE_P(Pictures, JpegRowsTest,
                         testing::Values(RowsCase{97, 61, 3, 8}, RowsCase{97, 61, 1, 8}, RowsCase{1203, 917, 3, 8},
                                         RowsCase{1203, 917, 3, 4}, RowsCase{1203, 917, 3, 2},
                                         RowsCase{1203, 917, 1, 1}));

TEST(JpegRows, ATruncatedFileFailsBeforeItsLastRow)
{
    const testing_support::TempFolder dir;
    const std::vector<std::uint8_t> bytes = Jpeg(800, 600, 3);
    for (const std::size_t keep : {bytes.size() / 3, bytes.size() - 2}) {
        RecordingReceiver receiver;
        const Status status =
            DecodeFromFile(Written(dir, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + keep)), receiver);
        EXPECT_FALSE(status) << keep;
        EXPECT_EQ(status.message().rfind("JPEG: ", 0), 0u) << status.message();
    }
}

TEST(JpegRows, TheReceiversErrorStopsTheDecoder)
{
    const testing_support::TempFolder dir;
    RecordingReceiver receiver;
    receiver.failAfter = 100;
    const Status status = DecodeFromFile(Written(dir, Jpeg(300, 400, 3)), receiver);
    EXPECT_FALSE(status);
    EXPECT_EQ(status.message(), "not enough memory for a 1 × 2 picture"); // the receiver's own
    EXPECT_LT(receiver.pixels.size(), std::size_t(300) * 3 * 400);
}

} // namespace
} // namespace imaging
