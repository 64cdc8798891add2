/*
 * Parses the text as a long long, wider than the limits, and sorts it into three outcomes; value
 * is written only for InRange.
 */
#include "system/WholeNumber.h"

#include <charconv>

namespace sys {

NumberReading ReadWholeNumber(std::string_view text, int low, int high, int& value)
{
    if (text.starts_with("+"))
        text.remove_prefix(1);
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    long long number = 0;
    const auto [stop, error] = std::from_chars(begin, end, number);
    // Digits too many for long long still leave stop after the last one, so such a number goes on
    // to OutOfRange.
    if (begin == end || stop != end || (error != std::errc() && error != std::errc::result_out_of_range))
        return NumberReading::NotWhole;
    if (error != std::errc() || number < low || number > high)
        return NumberReading::OutOfRange;
    value = static_cast<int>(number);
    return NumberReading::InRange;
}

} // namespace sys
