#pragma once
#include <string_view>

namespace sys {

// How the text of a numeric setting reads.
enum class NumberReading { InRange, NotWhole, OutOfRange };

// Reads `text` as a whole decimal number between low and high, both
// included: an optional "+" or "-", then digits and nothing else (no
// blank). The converter reads its numeric options this way, and the batch
// run checks its settings the same way before it starts.
NumberReading ReadWholeNumber(std::string_view text, int low, int high, int& value);

} // namespace sys
