// libFuzzer driver for the JPEG decoder, with and without shrink on load.
#include <cstddef>
#include <cstdint>
#include <span>

#include "imaging/JpegDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::span<const std::uint8_t> input(data, size);
    imaging::Decoded decoded;
    imaging::DecodeJpeg(input, {}, decoded);
    // The first byte is always FF in a JPEG: use the last one to pick a
    // scale, so that every one from 1/8 up gets exercised.
    if (size > 0)
        imaging::DecodeJpeg(input, {1 + data[size - 1] % 8}, decoded);
    return 0;
}
