#pragma once
#include <string>

// Where the converter is: "nconvert" in the running executable's folder.
std::string ConverterLocation();
