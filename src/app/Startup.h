#pragma once

// Creates the program's four windows in their order (main window,
// configuration, progress, preview), each hidden, into the application.
void CreateProgramForms();
