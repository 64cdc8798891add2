#pragma once
#include <string>

#include "toolkit/ListRow.h"

// The preview cache folder holds one JPEG preview per file name of the
// list, named exactly as the row's file (extension included, so a ".tga"
// row has a ".tga" preview that holds JPEG data). Rows with the same file
// name in different folders share one preview.

// The full path of a row's image: its folder followed by its file name.
std::string SourcePathOf(const tk::TListRow& row);
// The row's preview file in the cache folder `cacheFolder` (ending in "/").
std::string PreviewFileIn(const std::string& cacheFolder, const tk::TListRow& row);

// The two clean-ups never fail: a cache folder that is unsafe to use (see
// sys::PreviewCacheFolder) holds nothing of ours to delete.
//
// Deletes the row's preview file, if there is one.
void DeletePreviewOf(const tk::TListRow& row);

// While one exists, DeletePreviewOf no longer looks for the cache folder
// (several system calls) at each row: it uses the one looked up when the
// scope began. Made around a command that removes rows, which pumps no
// messages meanwhile, so that its thousands of rows share one lookup.
class TPreviewRemovals {
public:
    TPreviewRemovals();
    ~TPreviewRemovals();
    TPreviewRemovals(const TPreviewRemovals&) = delete;
    TPreviewRemovals& operator=(const TPreviewRemovals&) = delete;

private:
    const std::string folder_;
    const std::string* outer_;
};
// Deletes every file of the cache folder (links and other non-folders
// included); sub-folders, links to folders and all they hold stay.
void EmptyPreviewCache();
