#pragma once
#include <csetjmp>

#include <png.h>

namespace imaging {

// libpng error handling for our codecs: an error stores its message and
// jumps to `jump` (see RunGuarded); warnings are ignored. Pass the address
// as libpng's error pointer with PngError and PngWarning.
struct PngErrorState {
    std::jmp_buf jump;
    char message[200];
};

[[noreturn]] void PngError(png_structp png, png_const_charp message);

// True when the stored message says that libpng (or our own output
// buffer) ran out of memory.
bool IsPngMemoryError(const PngErrorState& state);
void PngWarning(png_structp png, png_const_charp message);

} // namespace imaging
