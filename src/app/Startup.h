#pragma once
#include <string>
#include <vector>

// Creates the program's four windows in their order (main window,
// configuration, progress, preview), each hidden, into the application.
void CreateProgramForms();

// The program's command-line arguments (those Qt did not take): the first
// one, if any, is opened as a folder from outside (see OpenFolder.h) as soon
// as the message loop runs, once the main window is up.
void OpenStartFolder(const std::vector<std::string>& arguments);
