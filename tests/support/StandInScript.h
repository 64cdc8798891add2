#pragma once
#include <sys/stat.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "support/TempFolder.h"

namespace testing_support {

// Writes a shell script into the folder, standing in for a program a test
// needs to be slow, fail or report what it was given, and gives it the
// permission bits `mode` (runnable by default). Returns its path.
inline std::string WriteStandInScript(const TempFolder& folder, const std::string& name, const std::string& body,
                                      mode_t mode = 0755)
{
    const std::string path = folder / name;
    {
        std::ofstream script(path, std::ios::trunc);
        script << "#!/bin/sh\n" << body << "\n";
        if (!script)
            throw std::runtime_error("cannot write " + path);
    }
    if (::chmod(path.c_str(), mode) != 0)
        throw std::runtime_error("cannot change the mode of " + path);
    return path;
}

} // namespace testing_support
