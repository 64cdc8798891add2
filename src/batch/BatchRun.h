#pragma once
#include <functional>
#include <string>
#include <vector>

#include "config/RunSettings.h"

namespace tk {
class TForm;
}

// One image of the list as the run reads it: its folder, ending in "/",
// and its file name. The image's path is the one followed by the other.
struct TBatchRow {
    std::string Folder;
    std::string FileName;
};

// The batch run that "Traiter" starts, over the rows of the list as they
// stood when it started (the run keeps its own copy). Pass 1 rewrites every image at the configured size
// (after a backup copy when asked), pass 2 writes a thumbnail of each into
// "thumbnail/" beside it; every conversion is one run of the converter.
// The main window is hidden meanwhile (its commands greyed first, by
// disableCommands) and the progress window shows the counts; after each
// image the run honours the pause and cancel requests. A run that ends
// normally shows the main window again and, when any image failed, one
// "Erreur" box naming them. Images an earlier run made, or whose work it
// did, are left as they are and counted apart. Only one run exists at a
// time.
// Every folder the run works in is reached from `root`, the folder the rows
// were found in, without following a link.
void RunBatch(std::vector<TBatchRow> rows, const std::string& root, const TRunSettings& settings, tk::TForm& mainWindow,
              const std::function<void()>& disableCommands);

// The distinct folders of the rows, sorted without regard to letter case.
// Folders that differ only in letter case are different folders here.
std::vector<std::string> MakeFolderList(const std::vector<TBatchRow>& rows);
