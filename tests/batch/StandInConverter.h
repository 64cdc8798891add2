#pragma once
#include <sys/stat.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "support/TempFolder.h"

namespace testing_support {

// Writes an executable shell script into the folder, standing in for the
// converter where a test needs one that is slow, fails or reports what it
// was given. Returns its path.
inline std::string WriteStandInConverter(const TempFolder& folder, const std::string& name, const std::string& body)
{
    const std::string path = folder / name;
    {
        std::ofstream script(path, std::ios::trunc);
        script << "#!/bin/sh\n" << body << "\n";
        if (!script)
            throw std::runtime_error("cannot write " + path);
    }
    ::chmod(path.c_str(), 0755);
    return path;
}

} // namespace testing_support
