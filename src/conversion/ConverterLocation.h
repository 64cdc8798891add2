#pragma once
#include <string>

// Where the converter is: "nconvert" in the running executable's folder.
std::string ConverterLocation();
// Tests put a converter of their own there; an empty path gives back the
// real one.
void SetConverterLocationForTesting(std::string programPath);
