#pragma once
#include <string>

#include "conversion/ConverterChoices.h"

class TFConfig;

// The settings of a batch run, as one value: what the configuration
// window's controls hold when the run starts (texts as they stand, file
// name prefixes as bytes). The run, its settings check and the scan's
// "run products" rule read this value, never the controls.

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

struct TRunSettings {
    bool largeImagesPass = false; // "Effectuer", tab "Grandes Images"
    bool thumbnailsPass = false;  // "Effectuer", tab "Vignettes"
    // "Supprimer l'original " not ticked: each image is copied before it is
    // converted.
    bool backup = true;
    std::string backupPrefix;
    std::string thumbnailPrefix;
    TPassSettings large;
    TPassSettings thumbnails;
};

// The settings the configuration window's controls hold now.
TRunSettings RunSettingsOf(const TFConfig& window);
