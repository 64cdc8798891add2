#include "imaging/ConversionMemory.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/TempFolder.h"
#include "support/TextFile.h"

namespace imaging {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The start of a JPEG up to its frame header: SOI, `padding` APP segments of
// 60 kB each, then a frame (SOF0 or SOF2) of three components sampled
// 4:2:0. Nothing follows: the estimate reads no further.
Bytes JpegHead(int width, int height, bool progressive, int padding = 0)
{
    Bytes bytes{0xFF, 0xD8};
    for (int i = 0; i < padding; ++i) {
        const std::size_t length = 60000;
        bytes.insert(bytes.end(), {0xFF, 0xE2, std::uint8_t(length >> 8), std::uint8_t(length & 0xFF)});
        bytes.insert(bytes.end(), length - 2, 0x20);
    }
    bytes.insert(bytes.end(),
                 {0xFF, std::uint8_t(progressive ? 0xC2 : 0xC0), 0, 17, 8, std::uint8_t(height >> 8),
                  std::uint8_t(height & 0xFF), std::uint8_t(width >> 8), std::uint8_t(width & 0xFF), 3, 1, 0x22, 0, 2,
                  0x11, 1, 3, 0x11, 1});
    bytes.insert(bytes.end(), {0xFF, 0xDA});
    return bytes;
}

constexpr std::uint64_t kFileSize = 5 << 20;
const ConversionTarget kThumbnail{{150, 150}, true, false, false};
const ConversionTarget kFullSize{{}, true, false, false};

TEST(ConversionMemory, FollowsWhatTheDecoderAndTheEncoderHold)
{
    const Bytes baseline = JpegHead(6000, 4000, false);
    const std::uint64_t small = ConversionMemory(baseline, kFileSize, kThumbnail);
    const std::uint64_t whole = ConversionMemory(baseline, kFileSize, kFullSize);
    // Decoded at an eighth of its sides, the photo costs a fraction of its
    // full-size conversion, whose picture alone takes 72 MB.
    EXPECT_LT(small, whole / 8);
    EXPECT_GT(whole, std::uint64_t(72) << 20);

    // Several scans hold every coefficient until the last: 562,500 blocks
    // of 128 bytes for this frame, however small the picture made.
    const std::uint64_t progressive = ConversionMemory(JpegHead(6000, 4000, true), kFileSize, kThumbnail);
    EXPECT_GE(progressive - small, std::uint64_t(562500) * 128);

    // A PNG is decoded at full size (RGBA at most), whatever the target.
    Bytes png{0x89, 'P', 'N', 'G',  '\r', '\n', 0x1A, '\n', 0,    0, 0, 13, 'I', 'H', 'D',
              'R',  0,   0,   0x17, 0x70, 0,    0,    0x0F, 0xA0, 8, 6, 0,  0,   0};
    EXPECT_GT(ConversionMemory(png, kFileSize, kThumbnail), std::uint64_t(6000) * 4000 * 4);
}

TEST(ConversionMemory, WhatTellsNoPictureCostsTheConverterAlone)
{
    const Bytes cases[] = {{}, {0xFF, 0xD8, 0xFF}, JpegHead(0, 4000, false), {'G', 'I', 'F', '8', '9', 'a'}};
    for (const Bytes& head : cases)
        EXPECT_EQ(ConversionMemory(head, kFileSize, kThumbnail), kConverterBaseMemory) << head.size() << " bytes";
}

TEST(ConversionMemory, FileIsReadAsFarAsItsFrameHeader)
{
    testing_support::TempFolder folder;
    // Three segments of metadata put the frame header past the first read.
    const Bytes head = JpegHead(6000, 4000, true, 3);
    testing_support::WriteBytes(folder / "photo.jpg", head);
    const std::uint64_t expected = ConversionMemory(head, head.size(), kFullSize);
    EXPECT_GT(expected, kConverterBaseMemory);
    EXPECT_EQ(ConversionMemoryOfFile(folder / "photo.jpg", kFullSize), expected);

    // Neither a FIFO (never opened for waiting) nor a missing file is read.
    ASSERT_EQ(::mkfifo((folder / "fifo.jpg").c_str(), 0600), 0);
    EXPECT_EQ(ConversionMemoryOfFile(folder / "fifo.jpg", kFullSize), kConverterBaseMemory);
    EXPECT_EQ(ConversionMemoryOfFile(folder / "missing.jpg", kFullSize), kConverterBaseMemory);
}

} // namespace
} // namespace imaging
