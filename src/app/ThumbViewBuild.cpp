#include "app/ThumbViewBuild.h"

#include <cstdint>

#include "app/PreviewCache.h"
#include "batch/ArgumentString.h"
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

void DeleteOldPreviews(const std::string& cacheFolder, const tk::TListView& list)
{
    for (int i = 0; i < list.Count(); ++i)
        sys::DeleteFile(PreviewFileIn(cacheFolder, list.Row(i)));
}

void BuildPreviews(const tk::TListView& list, tk::TThumbView& view)
{
    // Throws, before anything changes, when the cache folder is unsafe.
    const std::string cacheFolder = sys::PreviewCacheFolder();
    const std::uint64_t rowsRemoved = g_rowsRemoved;
    const std::uint64_t stopRequests = g_stopRequests;
    tk::SetScreenCursor(tk::TCursor::HourGlass);
    DeleteOldPreviews(cacheFolder, list);
    view.Clear();
    ConverterPath = ConverterLocation();

    const int pixels = view.PreviewPixels();
    const int count = list.Count();
    for (int i = 0; i < count; ++i) {
        const std::string preview = PreviewFileIn(cacheFolder, list.Row(i));
        const TConverterRun run =
            RunConverter(ConverterPath, PreviewArgumentString(preview, SourcePathOf(list.Row(i)), pixels));
        if (g_rowsRemoved != rowsRemoved || g_stopRequests != stopRequests) {
            // What this conversion wrote may belong to a row that is gone,
            // or outlive the cache's last clean-up.
            sys::DeleteFile(preview);
            tk::SetScreenCursor(tk::TCursor::Default);
            ThumbsStale = true;
            return;
        }
        // A failed conversion has left no preview: the cell says why.
        view.AddFile(preview, run.Succeeded() ? QString() : QString::fromStdString(run.reason));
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

void ShowScannedRows(tk::TListView& list, tk::TThumbView& view, bool thumbnailsChosen)
{
    if (!thumbnailsChosen)
        return;
    if (list.Count() == 0)
        ShowListView(list, view);
    else
        ShowThumbView(list, view);
}

void PreviewRowRemoved(const tk::TListRow& row)
{
    ++g_rowsRemoved;
    ThumbsStale = true;
    DeletePreviewOf(row);
}

void StopPreviewBuilds() { ++g_stopRequests; }
