#pragma once
#include <string>

// The backup copy of one image, from just before its conversion until the
// conversion is known to have gone well. It is a second name of the source
// file (a hard link: no byte copied; owner, mode and times those of the
// original), made without replacing anything and flushed to the disk with
// its folder. A name that is there already is refused, unless it still is
// the source itself (a run that ended before converting this image made
// it). A source that is a symbolic link gets a second name of the link,
// never a copy of what it points to. If the conversion fails, the image is
// as it was and the backup goes again.
class TBackupCopy {
public:
    // Empty when the backup stands; otherwise why not.
    std::string Make(const std::string& source, const std::string& folder, const std::string& name);
    // The conversion failed: the source still holds the original.
    void Undo();

private:
    std::string path_;
    bool made_ = false;
};
