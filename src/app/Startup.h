#pragma once
#include <optional>
#include <string>

#include "conversion/ConverterService.h"

class TFMain;
class TFConfig;
class TFStatus;
class TFPreview;

// What the program's windows are made with: the converter they run and how
// many of it may run at once (tests put their own here).
struct TProgramOptions {
    std::string converter = ConverterLocation();
    TConverterService::CapacityRead capacity = TConverterService::DefaultCapacity;
};

// The program's four windows; they live as long as the application that
// owns them.
struct TProgramWindows {
    TFMain* main = nullptr;
    TFConfig* config = nullptr;
    TFStatus* progress = nullptr;
    TFPreview* preview = nullptr;
};

// Creates the program's four windows in their order (main window,
// configuration, progress, preview), each hidden, into the application.
TProgramWindows CreateProgramForms(const TProgramOptions& options = {});

// The folder given on the command line, if any, opened from outside (see
// OpenFolder.h) as soon as the message loop runs, once the main window is up.
void OpenStartFolder(TFMain& main, const std::optional<std::string>& folder);
