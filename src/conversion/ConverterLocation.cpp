#include "conversion/ConverterLocation.h"

#include "system/ExecutablePath.h"

namespace {

std::string g_converterForTesting;

} // namespace

std::string ConverterLocation()
{
    if (!g_converterForTesting.empty())
        return g_converterForTesting;
    return sys::ExecutableFolder() + "nconvert";
}

void SetConverterLocationForTesting(std::string programPath) { g_converterForTesting = std::move(programPath); }
