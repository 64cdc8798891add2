#pragma once
#include <optional>
#include <string>

#include "batch/FileId.h"

// The backup copy of one image, from just before its conversion until the
// conversion is known to have gone well (see sys::MakeBackup: a second name
// of the source file, or a copy where there can be none, on disk before the
// conversion starts). It never replaces anything: a name that is there
// already is refused, unless it still is the source itself, or a file that
// holds the source's very bytes (what a run that ended before converting
// this image left: a second name, or a copy where there are no hard links).
// The entries themselves are compared, so that a link to the source planted
// under the backup's name is no backup. If the conversion fails, the image
// is as it was, and a backup this run made goes again.
class TBackupCopy {
public:
    // Empty when the backup stands; otherwise why not.
    std::string Make(const std::string& source, const std::string& folder, const std::string& name);
    // The conversion failed: the source still holds the original.
    void Undo();

private:
    std::string path_;
    std::string source_;
    std::optional<TFileId> original_; // the source's file when the backup was made
    bool made_ = false;
};
