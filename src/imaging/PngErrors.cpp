/*
 * Turns a libpng error into a stored message, cut to fit, and a long jump.
 */
#include "imaging/PngErrors.h"

#include <cstdio>
#include <cstring>

namespace imaging {

void PngError(png_structp png, png_const_charp message)
{
    auto* state = static_cast<PngErrorState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message);
    std::longjmp(state->jump, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// The search ignores case, so "Out of Memory" matches too.
bool IsPngMemoryError(const PngErrorState& state) { return ::strcasestr(state.message, "memory") != nullptr; }

} // namespace imaging
