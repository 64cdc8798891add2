#pragma once
#include <functional>
#include <string>
#include <vector>

#include "batch/BatchRun.h"

namespace tk {
class TForm;
}
class TFStatus;
class TRunGate;

// "Restaurer les originaux": takes back what batch runs did to the listed
// images (see RestoreImage), one image after the other, in the progress
// window `progress` with its "Pause" and "Annuler", the main window hidden
// meanwhile, then one summary box. Every folder is reached from `root`
// without following a link, and each image is held against other
// instances. The backup and thumbnail prefixes of `settings` name what the
// runs made. It holds `gate` as a batch run does.
void RestoreOriginals(std::vector<TBatchRow> rows, const std::string& root, const TRunSettings& settings,
                      TRunGate& gate, tk::TForm& mainWindow, TFStatus& progress,
                      const std::function<void()>& disableCommands);
