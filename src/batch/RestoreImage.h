#pragma once
#include <string>

#include "batch/RowHold.h"

// Puts back the original of one listed image that a batch run converted
// and backed up (see imaging::RunMark): byte for byte, under its own name,
// the backup's name free again; the run's large image goes (a PNG beside,
// or the picture that took the original's place), and so does its
// thumbnail. A power cut at any instant leaves the image converted with its
// backup, or restored (at worst with the run's result still beside it,
// which the next restore removes): the backup takes the picture's place in
// one rename, and takes a removed source's name back on disk before the
// PNG goes. The other removals reach the disk with the folder's flush,
// which the caller makes once its images of the folder are done (see
// FlushRestoredFolder). What no run made is never touched.
struct TRestoreResult {
    enum class Outcome {
        Restored,
        // A run converted it with "Supprimer l'original": no backup exists.
        NoBackup,
        // No run converted it (or it was edited since): left as it is.
        NotConverted,
        Failed,
    };
    Outcome outcome = Outcome::NotConverted;
    std::string reason; // for Failed
};

// `hold` has reached the image's folder; it then holds the image.
TRestoreResult RestoreImage(TRowHold& hold, const std::string& name, const std::string& backupPrefix,
                            const std::string& thumbnailPrefix);

// Flushes what restores did in an image folder and its thumbnail folder.
void FlushRestoredFolder(int folder);
