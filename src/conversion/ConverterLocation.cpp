/*
 * Finds the converter by appending its name to the executable's folder.
 */
#include "conversion/ConverterLocation.h"

#include "system/ExecutablePath.h"

std::string ConverterLocation() { return sys::ExecutableFolder() + "nconvert"; }
