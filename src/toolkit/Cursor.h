#pragma once

namespace tk {

enum class TCursor { Default, HourGlass };

// The cursor shown over every window of the program. A value, not a stack:
// setting the default after any number of hourglasses gives the default.
void SetScreenCursor(TCursor cursor);
TCursor ScreenCursor();

} // namespace tk
