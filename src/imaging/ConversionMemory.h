#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "imaging/FitSize.h"

namespace imaging {

// What one run of the converter is asked to make, as far as its memory
// goes.
struct ConversionTarget {
    Size box;              // 0 x 0 keeps the picture's size
    bool keepRatio = true; // fitted within the box, else stretched to it
    bool png = false;
    bool palette = false; // a PNG reduced to a palette
};

// What any run of the converter holds, however small its picture: the
// program, its stack and the C library's own.
inline constexpr std::uint64_t kConverterBaseMemory = std::uint64_t(8) << 20;

// The most memory the converter may hold at once converting the picture
// whose file starts with `head` (the file is fileSize bytes long): the file
// read whole, the picture decoded (a large JPEG at the reduced scale it is
// decoded at, with all its coefficients when it is progressive; PNG and
// TGA at full size), the resize and its intermediate plane, the upright
// copy, and the encoder's own (every coefficient of the output for JPEG,
// the palette's working planes for PNG) with the encoded file, plus a
// margin. A head that tells no picture's size gives kConverterBaseMemory:
// the converter refuses such a file at once.
std::uint64_t ConversionMemory(std::span<const std::uint8_t> head, std::uint64_t fileSize,
                               const ConversionTarget& target);

// The same for the file at `path`, reading no more of it than its header
// takes. Only a regular file is read; anything else, like a file that
// cannot be read, costs the converter no more than kConverterBaseMemory.
std::uint64_t ConversionMemoryOfFile(const std::string& path, const ConversionTarget& target);

} // namespace imaging
