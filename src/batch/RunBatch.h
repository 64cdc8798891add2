#pragma once
#include <functional>
#include <string>
#include <vector>

#include "batch/BatchRun.h"
#include "config/RunSettings.h"
#include "conversion/ConverterService.h"

namespace tk {
class TForm;
}
class TFStatus;
class TRunGate;

// What "Traiter" starts: the settings checked, then a batch run (see
// TBatchRun) over the rows, shown in the progress window `progress`, whose
// "Pause" and "Annuler" it follows; the main window is hidden meanwhile
// (its commands greyed first, by disableCommands). Returns once the run has
// ended, which after "Annuler" is once the converters under way have: the
// main window is back, and one box sums the run up (the time taken, the
// images converted, found done, left to another instance and failed, each
// failure named once). Only one run or restore holds `gate` at a time; the
// run converts on `converters`, with their program.
void RunBatch(std::vector<TBatchRow> rows, const std::string& root, const TRunSettings& settings,
              TConverterService& converters, TRunGate& gate, tk::TForm& mainWindow, TFStatus& progress,
              const std::function<void()>& disableCommands);
