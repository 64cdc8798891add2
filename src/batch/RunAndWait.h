#pragma once
#include <string>

// Starts the converter at `programPath` with the arguments of
// `argumentString` and waits for it to end, handling the program's window
// messages every 100 milliseconds meanwhile. False when it could not be
// started (and then returns at once).
bool RunAndWait(const std::string& programPath, const std::string& argumentString);

// Where the converter is: "nconvert" in the running executable's folder.
std::string ConverterLocation();
// Tests put a converter of their own there; an empty path gives back the
// real one.
void SetConverterLocationForTesting(std::string programPath);
