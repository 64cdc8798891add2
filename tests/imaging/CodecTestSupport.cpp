/*
 * Builds the inputs for the codec tests: real pictures listed from disk, and pictures, EXIF blocks
 * and ICC profiles assembled in memory. The synthetic ones depend on their arguments alone, so a
 * test can build the same bytes again as its expected value. MaxDifference then tells how far one
 * picture's samples are from another's.
 */
#include "CodecTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace imaging::test {

std::vector<std::filesystem::path> CorpusFiles(const std::string& kind, const std::string& format)
{
    std::filesystem::path folder = std::filesystem::path(TAVELUNE_CORPUS_DIR) / kind / format;
    std::vector<std::filesystem::path> files;
    // directory_iterator throws on a folder that does not exist, so this is checked first.
    if (!std::filesystem::is_directory(folder))
        return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    // The order of directory iteration is unspecified; sorting keeps runs comparable.
    std::sort(files.begin(), files.end());
    return files;
}

Image Gradient(int width, int height, int channels)
{
    Image image{width, height, channels, {}};
    image.pixels.resize(image.stride() * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                // The max keeps a picture one pixel wide or high from dividing by zero.
                int across = x * 255 / std::max(1, width - 1);
                int down = y * 255 / std::max(1, height - 1);
                // The weights c + 1 and 4 - c add up to 5, hence the range. In channel 0 the top
                // right corner gives 255 * 1 / 5 = 51 and the bottom left 255 * 4 / 5 = 204;
                // channel 3 has them the other way round.
                int value = (across * (c + 1) + down * (4 - c)) / 5; // 0..255
                image.row(y)[x * channels + c] = static_cast<std::uint8_t>(value);
            }
    return image;
}

std::vector<std::uint8_t> ExifWithOrientation(int orientation, bool bigEndian)
{
    std::vector<std::uint8_t> out;
    auto u16 = [&](unsigned v) {
        if (bigEndian)
            out.insert(out.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
        else
            out.insert(out.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
    };
    auto u32 = [&](unsigned v) {
        if (bigEndian) {
            u16(v >> 16), u16(v & 0xFFFF);
        } else {
            u16(v & 0xFFFF), u16(v >> 16);
        }
    };
    std::uint8_t order = bigEndian ? 'M' : 'I';
    out = {order, order};
    u16(42);
    u32(8);      // IFD0 right after the header
    u16(2);      // two entries
    u16(0x010E); // ImageDescription, ASCII, 4 bytes inline
    u16(2);
    u32(4);
    out.insert(out.end(), {'a', 'b', 'c', 0});
    u16(0x0112); // Orientation, SHORT, count 1
    u16(3);
    u32(1);
    // A SHORT fills the first two bytes of the four-byte value field in either byte order, so the
    // padding follows it.
    u16(unsigned(orientation));
    u16(0); // padding of the value field
    u32(0); // no next IFD
    return out;
}

std::vector<std::uint8_t> SmallIccProfile(const char* space)
{
    // 128 bytes of header, 4 of tag count, two 12-byte tag entries up to 156, 20 bytes of white
    // point up to 176, then 64 private bytes: 240 in all. Changing one part means moving the
    // offsets after it.
    constexpr std::uint32_t kSize = 240;
    std::vector<std::uint8_t> icc(kSize, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            icc[at + i] = std::uint8_t(v >> (24 - 8 * i));
    };
    // Copies exactly four bytes, so a shorter name needs its trailing spaces, as in "XYZ ".
    auto put4 = [&](std::size_t at, const char* text) { std::memcpy(&icc[at], text, 4); };
    auto putD50 = [&](std::size_t at) {
        put32(at, 0x0000F6D6);
        put32(at + 4, 0x00010000);
        put32(at + 8, 0x0000D32D);
    };
    put32(0, kSize);
    put32(8, 0x02100000); // version 2.1
    put4(12, "mntr");
    put4(16, space);
    put4(20, "XYZ ");
    put4(36, "acsp");
    putD50(68);
    put32(128, 2); // tag count
    put4(132, "wtpt");
    put32(136, 156);
    put32(140, 20);
    put4(144, "priv");
    put32(148, 176);
    put32(152, 64);
    put4(156, "XYZ ");
    putD50(164);
    for (std::uint32_t i = 176; i < kSize; ++i)
        icc[i] = std::uint8_t(i * 181 + (i >> 2) * 37);
    return icc;
}

// Compares only the samples both pictures have, and gives 0 if either is empty; sizes and channels
// must be checked separately.
int MaxDifference(const Image& a, const Image& b)
{
    int worst = 0;
    for (std::size_t i = 0; i < std::min(a.pixels.size(), b.pixels.size()); ++i)
        worst = std::max(worst, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
    return worst;
}

} // namespace imaging::test
