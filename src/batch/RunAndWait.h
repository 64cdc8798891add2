#pragma once
#include <string>

#include "batch/ArgumentString.h"

// How one run of the converter ended.
struct TConverterRun {
    bool started = false;
    int exitCode = -1;  // -1 when it did not start or a signal ended it
    std::string reason; // why it failed, in one line: its own last line on stderr, or ours
    bool Succeeded() const { return started && exitCode == 0; }
};

// Starts the converter at programPath (that exact file, never looked up
// along PATH) at idle priority with the argument list of argumentString,
// and waits for it to end. It waits 100 ms at a time, returning the moment
// the converter ends, and processes the program's pending messages between
// two waits, so the windows stay usable and any handler may run meanwhile
// (a handler may itself call this; the outer call goes on once the inner
// one has returned). A converter that ends within the first 100 ms causes
// no message processing at all. When the converter cannot be started, it
// returns at once. Its standard error goes to an unnamed temporary file,
// read once it has ended. A passedFolder descriptor reaches the converter
// as sys::ChildProcess::PassedFolderPath().
TConverterRun RunConverter(const std::string& programPath, const TArgumentString& argumentString,
                           int passedFolder = -1);

// The same, telling only whether the converter could be started.
bool RunAndWait(const std::string& programPath, const TArgumentString& argumentString);

// Where the converter is: "nconvert" in the running executable's folder.
std::string ConverterLocation();
// Tests put a converter of their own there; an empty path gives back the
// real one.
void SetConverterLocationForTesting(std::string programPath);
