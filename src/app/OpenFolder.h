#pragma once
#include <string>
#include <vector>

namespace tk {
class TDirectoryEdit;
} // namespace tk

// A path handed to the program from outside (its command line, a drop from
// the file manager) chooses the folder it stands for (sys::FolderToOpen) in
// the main window's folder edit, as if the user had typed it there, so that
// the edit's change starts the scan. A path where nothing exists gives the
// error box and leaves the edit empty.
void OpenFolderFromOutside(tk::TDirectoryEdit& folderEdit, const std::string& path);

// Whether a drag of these paths is taken: the first of them must exist.
bool CanOpenFromOutside(const std::vector<std::string>& paths);
