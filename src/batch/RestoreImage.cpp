#include "batch/RestoreImage.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "batch/RunOutputs.h"
#include "imaging/RunMark.h"
#include "system/FileCopy.h"
#include "system/FlushFolder.h"
#include "system/FolderBeneath.h"
#include "system/MoveFile.h"
#include "system/NameTaken.h"
#include "system/RealFolder.h"

namespace {

using imaging::RunMark;
using Outcome = TRestoreResult::Outcome;

// The file at `path` is the one the mark says its picture was made from.
bool IsTheOriginal(const std::string& path, const RunMark& mark)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && imaging::MarkNamesFileState(mark, info);
}

// The picture's mark says pass 1 made it of the image `name`.
bool LargeImageOf(const std::optional<RunMark>& mark, const std::string& name)
{
    return mark && mark->kind == RunMark::Kind::LargeImage && mark->from == name;
}

TRestoreResult Failed(std::string reason) { return {Outcome::Failed, std::move(reason)}; }

std::string Reason(const std::string& what, int error) { return what + " : " + std::strerror(error); }

// The large image a run made of `name`, beside it: its name, or none.
std::optional<std::string> ResultBeside(const TRowHold& hold, const std::string& name)
{
    for (const char* extension : {".jpg", ".png"}) {
        const std::string result = WithExtension(name, extension);
        if (result == name)
            continue;
        if (LargeImageOf(imaging::ReadRunMark(hold.At(result)), name))
            return result;
    }
    return std::nullopt;
}

// Removes an entry of the folder that a restore takes away. Empty when it
// is gone.
std::string RemoveEntry(int folder, const std::string& entry, const char* what)
{
    if (::unlinkat(folder, entry.c_str(), 0) != 0 && errno != ENOENT)
        return Reason(std::string(what) + " « " + entry + " » n'a pas pu être supprimé", errno);
    return {};
}

// The thumbnails a run made of the image, in either format.
void RemoveThumbnails(const TRowHold& hold, const std::string& name, const std::string& result,
                      const std::string& prefix)
{
    const sys::Descriptor thumbnails = sys::OpenRealFolderAt(hold.Folder(), kThumbnailFolderName);
    if (thumbnails.fd() < 0)
        return;
    for (const char* extension : {".png", ".jpg"}) {
        const std::string thumbnail = WithExtension(prefix + name, extension);
        const std::optional<RunMark> mark = imaging::ReadRunMark(sys::PathThrough(thumbnails.fd(), thumbnail));
        if (mark && mark->kind == RunMark::Kind::Thumbnail && (mark->from == name || mark->from == result))
            (void)RemoveEntry(thumbnails.fd(), thumbnail, "la vignette");
    }
}

} // namespace

TRestoreResult RestoreImage(TRowHold& hold, const std::string& name, const std::string& backupPrefix,
                            const std::string& thumbnailPrefix)
{
    const std::string backup = backupPrefix + name;
    const bool present = sys::NameTaken(hold.At(name));
    const std::optional<RunMark> own = present ? imaging::ReadRunMark(hold.At(name)) : std::nullopt;
    const bool inPlace = LargeImageOf(own, name);
    const std::optional<std::string> beside = inPlace ? std::nullopt : ResultBeside(hold, name);
    if (!inPlace && !beside)
        return {};
    const std::string result = beside.value_or(name);
    if (std::string fault = hold.Hold(present ? name : result); !fault.empty())
        return Failed(fault);
    // Read again once held: the result beside may have gone meanwhile.
    const std::optional<RunMark> held = inPlace ? own : imaging::ReadRunMark(hold.At(result));
    if (!LargeImageOf(held, name))
        return {};
    const RunMark& mark = *held;

    if (present && !inPlace) {
        // The original stands beside the run's result (a .jpeg or .tga, or
        // a restore cut short): the result goes, and the backup if it is a
        // second name or a copy of the original.
        if (!IsTheOriginal(hold.At(name), mark))
            return Failed("« " + name + " » a changé depuis sa conversion : rien n'est restauré");
        if (std::string fault = RemoveEntry(hold.Folder(), result, "le résultat"); !fault.empty())
            return Failed(fault);
        if (sys::SameContent(hold.At(backup), hold.At(name)))
            (void)RemoveEntry(hold.Folder(), backup, "la copie");
    } else {
        if (!sys::NameTaken(hold.At(backup)))
            return {Outcome::NoBackup, {}};
        if (!IsTheOriginal(hold.At(backup), mark))
            return Failed("la copie « " + backup + " » n'est pas l'original de cette conversion : rien n'est restauré");
        if (inPlace) {
            // The backup takes the converted picture's place in one rename.
            if (::renameat(hold.Folder(), backup.c_str(), hold.Folder(), name.c_str()) != 0)
                return Failed(Reason("la copie « " + backup + " » n'a pas pu reprendre sa place", errno));
        } else {
            // The source a PNG run removed: its backup takes its name back,
            // on disk before the PNG goes.
            if (const int error = sys::MoveToFreeName(hold.Folder(), backup, name); error != 0)
                return Failed(
                    Reason("la copie « " + backup + " » n'a pas pu reprendre le nom « " + name + " »", error));
            if (std::string fault = RemoveEntry(hold.Folder(), result, "le résultat"); !fault.empty())
                return Failed(fault);
        }
    }
    RemoveThumbnails(hold, name, result, thumbnailPrefix);
    return {Outcome::Restored, {}};
}

void FlushRestoredFolder(int folder)
{
    (void)sys::FlushFolder(folder);
    if (const sys::Descriptor thumbnails = sys::OpenRealFolderAt(folder, kThumbnailFolderName); thumbnails.fd() >= 0)
        (void)sys::FlushFolder(thumbnails.fd());
}
