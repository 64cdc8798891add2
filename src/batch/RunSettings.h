#pragma once
#include <string>

#include "batch/ArgumentString.h"

// The settings of a batch run. They have no record of their own: each is
// the current state of a control of the configuration window, read at the
// moment the run asks for it, texts as the controls hold them.

enum class TOutputFormat { None, Jpeg, Png };

// One pass's output: the format ticked (None when neither is) and the texts
// of its size, JPEG quality, PNG colours and PNG compression level fields.
struct TPassSettings {
    TOutputFormat format = TOutputFormat::None;
    std::string size;
    std::string quality;
    std::string colours;
    std::string compressionLevel;
    // The check boxes below the groups of "Grandes Images": never enlarge
    // and the GPS position for both passes, the date for the photos only
    // (a thumbnail is a new file, dated when it is made).
    TConverterChoices choices;
};

bool LargeImagesPassEnabled(); // "Effectuer", tab "Grandes Images"
bool ThumbnailsPassEnabled();  // "Effectuer", tab "Vignettes"
// "Supprimer l'original " not ticked: each image is copied before it is
// converted.
bool BackupBeforeConverting();
// File-name prefixes, as bytes.
std::string BackupPrefix();
std::string ThumbnailPrefix();
TPassSettings LargeImageSettings();
TPassSettings ThumbnailSettings();
