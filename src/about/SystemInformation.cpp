#include "about/SystemInformation.h"

#include "system/ProgramStart.h"

namespace {

// Programs that show the machine's hardware and system, best first.
const char* const kPrograms[] = {"hardinfo2", "hardinfo", "kinfocenter", "xfce4-about"};

} // namespace

bool StartSystemInformation()
{
    for (const char* name : kPrograms) {
        const std::string path = sys::FindProgram(name);
        if (!path.empty() && sys::StartDetached(path, {}))
            return true;
    }
    return false;
}
