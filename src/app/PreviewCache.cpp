#include "app/PreviewCache.h"

#include <stdexcept>

#include "system/DeleteFile.h"
#include "system/FolderListing.h"
#include "system/ProgramFolders.h"

namespace {

// The cache folder of the innermost TPreviewRemovals, if one exists.
const std::string* g_removalsFolder = nullptr;

// The cache folder, or "" when it is unsafe to use.
std::string UsableCacheFolder()
{
    try {
        return sys::PreviewCacheFolder();
    } catch (const std::runtime_error&) {
        return {};
    }
}

} // namespace

std::string SourcePathOf(const tk::TListRow& row) { return row.Caption + row.SubItem; }

std::string PreviewFileIn(const std::string& cacheFolder, const tk::TListRow& row) { return cacheFolder + row.SubItem; }

void DeletePreviewOf(const tk::TListRow& row)
{
    // A preview that cannot go is written over by the next build.
    const std::string folder = g_removalsFolder ? *g_removalsFolder : UsableCacheFolder();
    if (!folder.empty())
        (void)sys::DeleteFile(PreviewFileIn(folder, row));
}

TPreviewRemovals::TPreviewRemovals() : folder_(UsableCacheFolder()), outer_(g_removalsFolder)
{
    g_removalsFolder = &folder_;
}

TPreviewRemovals::~TPreviewRemovals() { g_removalsFolder = outer_; }

void EmptyPreviewCache()
{
    const std::string folder = UsableCacheFolder();
    if (folder.empty())
        return;
    for (const sys::FolderEntry& entry : sys::ListFolder(folder + "*.*"))
        if (entry.kind != sys::EntryKind::Folder && entry.kind != sys::EntryKind::FolderLink)
            (void)sys::DeleteFile(folder + entry.name); // what stays is the next build's to replace
}
