#include "app/PreviewCache.h"

#include "system/DeleteFile.h"
#include "system/FolderListing.h"
#include "system/ProgramFolders.h"

std::string SourcePathOf(const tk::TListRow& row) { return row.Caption + row.SubItem; }

std::string PreviewFileOf(const tk::TListRow& row) { return sys::PreviewCacheFolder() + row.SubItem; }

void DeletePreviewOf(const tk::TListRow& row) { sys::DeleteFile(PreviewFileOf(row)); }

void EmptyPreviewCache()
{
    const std::string folder = sys::PreviewCacheFolder();
    for (const sys::FolderEntry& entry : sys::ListFolder(folder + "*.*"))
        if (entry.kind != sys::EntryKind::Folder && entry.kind != sys::EntryKind::FolderLink)
            sys::DeleteFile(folder + entry.name);
}
