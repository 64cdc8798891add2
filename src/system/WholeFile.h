#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "system/Descriptor.h"

namespace sys {

// A new file that takes its name only once it is written whole and on disk.
// While it is written it has no name at all (O_TMPFILE), so that nothing is
// left of it whatever ends the process; on a file system that cannot make
// unnamed files it has a hidden name beside its target (HiddenPath), which
// the object removes when it goes. Replace and PlaceNew flush the file to
// disk, give it the target's name and then flush the folder: a power cut at
// any instant leaves the name as it was, or the new file whole under it.
//
// Every operation gives 0 or the error number of what failed.
class WholeFile {
public:
    WholeFile() = default;
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // Makes the new, empty file, with permission bits 0600 until SetMode,
    // in the folder of `target`, the name it is to take.
    [[nodiscard]] int Create(const std::string& target);

    int fd() const { return file_.fd(); }
    // The file's name while it is written, empty when it has none.
    const std::string& HiddenPath() const { return hiddenPath_; }

    // Append to the file.
    [[nodiscard]] int Write(std::span<const std::uint8_t> bytes);
    [[nodiscard]] int CopyFrom(int source);

    // Gives the file the owner and group of `old` where the system permits:
    // root keeps both, a user keeps a group of theirs. True when the file's
    // owner is then old's.
    [[nodiscard]] bool TakeOwnerOf(const struct stat& old);
    // After TakeOwnerOf: a change of owner clears the set-id bits. Nothing to
    // do, and 0, on a disk that keeps no permission bits.
    [[nodiscard]] int SetMode(mode_t mode);
    // The access and modification times of `old`.
    [[nodiscard]] int SetTimesOf(const struct stat& old);

    // Gives the file the target's name, replacing whatever had it (a
    // symbolic link is replaced itself, never followed). On failure the
    // target is as it was, unless only the last flush, of the folder,
    // failed: the new file is in place then, and may not outlive a power cut.
    [[nodiscard]] int Replace();
    // The same where nothing has the target's name, on every file system
    // (with or without hard links and a rename that refuses to replace):
    // EEXIST, nothing changed, when something has. An empty regular file at
    // the name counts as none: it holds nothing to lose, and it is what a
    // power cut leaves of a placement on a disk without hard links.
    [[nodiscard]] int PlaceNew();

private:
    [[nodiscard]] int LinkUnnamedAs(const std::string& name) const;
    [[nodiscard]] int GiveHiddenName();
    [[nodiscard]] int FlushFolder() const;
    [[nodiscard]] int PlaceOverPlaceholder();
    // An empty regular file at the name (that very file, when inode is given).
    bool EmptyFileAt(const std::string& name, std::optional<ino_t> inode = std::nullopt) const;
    [[nodiscard]] int RenameOverEmptyFile(std::optional<ino_t> placeholder);
    void Placed();

    Descriptor folder_;
    bool folderFlushable_ = true;
    Descriptor file_;
    std::string name_;       // the target's name in its folder
    std::string hiddenName_; // the file's name meanwhile, if any
    std::string hiddenPath_;
};

// What a power cut leaves of a file being written is a hidden name that a
// WholeFile made beside its target: HiddenNameTarget gives the start of the
// target's name it holds (the whole name unless that is very long), or an
// empty string when `entry` is no such name; HiddenNameTargetOf gives the
// same start of a target's own name, to look those up by.
std::string HiddenNameTarget(const std::string& entry);
std::string HiddenNameTargetOf(const std::string& target);

// The permission bits a new file gets by default: 0666 less the umask.
mode_t NewFileMode();

} // namespace sys
