#pragma once
#include <string>

#include "batch/ArgumentString.h"
#include "batch/ConverterChild.h"

// Starts the converter at programPath (that exact file, never looked up
// along PATH) at idle priority with the argument list of argumentString,
// and waits for it to end. It first waits up to 100 ms without processing
// anything, so a converter that ends that soon causes no message
// processing at all; after that it runs a local event loop until the
// converter's end arrives there, so the windows stay usable and any
// handler may run meanwhile (a handler may itself call this; the outer call
// goes on once the inner one has returned). When the converter cannot be
// started, it returns at once. Its standard error goes to an unnamed
// temporary file, read once it has ended. A passedFolder descriptor reaches
// the converter as sys::ChildProcess::PassedFolderPath().
TConverterRun RunConverter(const std::string& programPath, const TArgumentString& argumentString,
                           int passedFolder = -1);

// The same, telling only whether the converter could be started.
bool RunAndWait(const std::string& programPath, const TArgumentString& argumentString);

// Where the converter is: "nconvert" in the running executable's folder.
std::string ConverterLocation();
// Tests put a converter of their own there; an empty path gives back the
// real one.
void SetConverterLocationForTesting(std::string programPath);
