#include "app/ThumbViewBuild.h"

#include <cstdint>

#include "app/PreviewCache.h"
#include "batch/ArgumentTemplates.h"
#include "batch/RunAndWait.h"
#include "state/RunState.h"
#include "system/DeleteFile.h"
#include "system/ProgramFolders.h"
#include "toolkit/Cursor.h"
#include "toolkit/ListView.h"
#include "toolkit/ThumbView.h"

namespace {

// Bumped by every row removal and every stop request; a build compares them
// with what they were when it began.
std::uint64_t g_rowsRemoved = 0;
std::uint64_t g_stopRequests = 0;

// A path that begins with "-" would be read as an option: "./" in front
// names the same file.
std::string AsArgument(const std::string& path) { return path.starts_with('-') ? "./" + path : path; }

void DeleteOldPreviews(const tk::TListView& list)
{
    const int count = list.Count();
    for (int i = 0; i < count && i < list.Count(); ++i)
        DeletePreviewOf(list.Row(i));
}

void BuildPreviews(const tk::TListView& list, tk::TThumbView& view)
{
    const std::uint64_t rowsRemoved = g_rowsRemoved;
    const std::uint64_t stopRequests = g_stopRequests;
    tk::SetScreenCursor(tk::TCursor::HourGlass);
    DeleteOldPreviews(list);
    view.Clear();
    ConverterPath = sys::ConverterProgramPath();

    const int count = list.Count();
    for (int i = 0; i < count; ++i) {
        // Copies: the row may leave the list while the converter runs.
        const tk::TListRow row = list.Row(i);
        const std::string preview = PreviewFileOf(row);
        RunAndWait(ConverterPath, PreviewArguments(AsArgument(preview), AsArgument(SourcePathOf(row))));
        if (g_rowsRemoved != rowsRemoved || g_stopRequests != stopRequests) {
            // What this conversion wrote may belong to a row that is gone,
            // or outlive the cache's last clean-up.
            sys::DeleteFile(preview);
            tk::SetScreenCursor(tk::TCursor::Default);
            ThumbsStale = true;
            return;
        }
        view.AddFile(preview);
        view.Refresh();
        // A build run inside this one's wait put the default cursor back.
        tk::SetScreenCursor(tk::TCursor::HourGlass);
    }
    tk::SetScreenCursor(tk::TCursor::Default);
    ThumbsStale = false;
}

} // namespace

void ShowListView(tk::TListView& list, tk::TThumbView& view)
{
    list.SetVisible(true);
    view.SetVisible(false);
}

void ShowThumbView(tk::TListView& list, tk::TThumbView& view)
{
    if (list.Count() == 0)
        return;
    list.SetVisible(false);
    view.SetVisible(true);
    if (ThumbsStale)
        BuildPreviews(list, view);
}

void PreviewRowRemoved(const tk::TListRow& row)
{
    ++g_rowsRemoved;
    ThumbsStale = true;
    DeletePreviewOf(row);
}

void StopPreviewBuilds() { ++g_stopRequests; }
