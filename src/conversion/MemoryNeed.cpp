/*
 * Walks a converter command line from the front, gathers what shapes the output into an
 * imaging::ConversionTarget, and passes that with the source path to
 * imaging::ConversionMemoryOfFile.
 */
#include "conversion/MemoryNeed.h"

#include <charconv>

#include "imaging/ConversionMemory.h"

namespace {

// Zero for anything but a whole int: "12px" stops at the p, and an empty or overflowing text
// fails.
int Side(const std::string& text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

} // namespace

std::uint64_t MemoryNeedOf(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return imaging::kConverterBaseMemory;
    // Without "-ratio" the picture is stretched to the box.
    imaging::ConversionTarget target;
    target.keepRatio = false;
    // The source is the last argument: it is never taken for an option's
    // value.
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // A value must stand before the source: in {"-out", "png"} png is the source, so "-out"
        // has none. Values are skipped, so "-ratio" given as the value of "-o" sets nothing.
        const bool hasValue = i + 2 < arguments.size();
        if (option == "-ratio")
            target.keepRatio = true;
        else if (option == "-out" && hasValue)
            target.png = arguments[++i] == "png";
        else if (option == "-colors" && hasValue)
            target.palette = Side(arguments[++i]) > 0;
        else if (option == "-resize" && i + 3 < arguments.size()) {
            target.box = {Side(arguments[i + 1]), Side(arguments[i + 2])};
            i += 2;
        } else if ((option == "-o" || option == "-q" || option == "-clevel" || option == "-rtype") && hasValue)
            ++i;
    }
    return imaging::ConversionMemoryOfFile(arguments.back(), target);
}
