#pragma once
#include <optional>
#include <string>

// Creates the program's four windows in their order (main window,
// configuration, progress, preview), each hidden, into the application.
void CreateProgramForms();

// The folder given on the command line, if any, opened from outside (see
// OpenFolder.h) as soon as the message loop runs, once the main window is up.
void OpenStartFolder(const std::optional<std::string>& folder);
