#include "app/ThumbViewBuild.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/PreviewCache.h"
#include "app/PreviewTurns.h"
#include "conversion/ArgumentString.h"
#include "conversion/ConverterLocation.h"
#include "conversion/ConverterPool.h"
#include "conversion/ConverterReason.h"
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
// The builds under way, the innermost last: only that one adds thumbnails,
// so that a build run inside another's wait shows its own first, and the
// outer one goes on after them.
int g_buildsUnderWay = 0;

void DeleteOldPreviews(const std::string& cacheFolder, const tk::TListView& list)
{
    for (int i = 0; i < list.Count(); ++i)
        (void)sys::DeleteFile(PreviewFileIn(cacheFolder, list.Row(i)));
}

// One build: every row's conversion handed to a pool on the program's
// converters, and the
// thumbnails added in the order of the rows as the previews come, a preview
// that comes early waiting for the rows before it.
class PreviewBuild {
public:
    PreviewBuild(const std::string& cacheFolder, const tk::TListView& list, tk::TThumbView& view,
                 TConverterService& converters)
        : view_(view), pixels_(view.PreviewPixels()), depth_(++g_buildsUnderWay), pool_(converters)
    {
        // The rows are read once, while they are all there.
        const int count = list.Count();
        for (int i = 0; i < count; ++i)
            rows_.push_back({SourcePathOf(list.Row(i)), PreviewFileIn(cacheFolder, list.Row(i)), std::nullopt});
    }
    PreviewBuild(const PreviewBuild&) = delete;
    PreviewBuild& operator=(const PreviewBuild&) = delete;
    ~PreviewBuild() { --g_buildsUnderWay; }

    // True when every row's thumbnail was added; false when the build was
    // stopped, having deleted what its conversions wrote for thumbnails it
    // did not add.
    bool Run()
    {
        std::vector<std::string> previews;
        for (const Row& row : rows_)
            previews.push_back(row.preview);
        TPreviewTurns turns(previews);
        turns_ = &turns;
        for (std::size_t row : turns.First())
            Submit(row);
        // A build that ran inside this one's wait kept this one from adding,
        // and so from giving the rows held back their turn: once it is over,
        // this one catches up.
        while (!Stopped() && !pool_.Cancelled() && added_ < rows_.size()) {
            pool_.WaitUntilIdle();
            if (!Stopped())
                AddWhatHasCome();
        }
        turns_ = nullptr;
        if (added_ == rows_.size())
            return true;
        // Conversions that ended after the stop, or before it for a row
        // whose turn to be added had not come: their rows may be gone, and
        // the cache may have been emptied for the program's end.
        for (std::size_t row = added_; row < rows_.size(); ++row)
            if (rows_[row].run)
                (void)sys::DeleteFile(rows_[row].preview);
        return false;
    }

private:
    struct Row {
        std::string source;
        std::string preview;
        std::optional<TConverterRun> run; // once its conversion has ended
    };

    bool Stopped() const { return g_rowsRemoved != rowsRemoved_ || g_stopRequests != stopRequests_; }

    void Submit(std::size_t row)
    {
        TConverterJob job;
        job.program = ConverterPath;
        job.arguments = PreviewArgumentString(rows_[row].preview, rows_[row].source, pixels_);
        job.writes = {rows_[row].preview};
        job.done = [this, row](const TConverterRun& run) {
            rows_[row].run = run;
            if (Stopped())
                pool_.Cancel();
            else
                AddWhatHasCome();
        };
        pool_.Submit(std::move(job));
    }

    // Adds the thumbnails of the rows whose previews have come, up to the
    // first row still converting, and starts the rows whose turn that gives.
    void AddWhatHasCome()
    {
        if (depth_ != g_buildsUnderWay || !turns_)
            return;
        const std::size_t before = added_;
        while (added_ < rows_.size() && rows_[added_].run) {
            const Row& row = rows_[added_];
            // A failed conversion has left no preview: the cell says why.
            view_.AddFile(row.preview,
                          row.run->Succeeded() ? QString()
                                               : QString::fromStdString(FrenchConverterReason(row.run->reason)));
            for (std::size_t next : turns_->Added(added_))
                Submit(next);
            ++added_;
        }
        if (added_ == before)
            return;
        view_.Refresh();
        // A build run inside this one's wait put the default cursor back.
        tk::SetScreenCursor(tk::TCursor::HourGlass);
    }

    tk::TThumbView& view_;
    const int pixels_;
    const int depth_;
    const std::uint64_t rowsRemoved_ = g_rowsRemoved;
    const std::uint64_t stopRequests_ = g_stopRequests;
    std::vector<Row> rows_;
    std::size_t added_ = 0;
    TPreviewTurns* turns_ = nullptr;
    TConverterPool pool_;
};

void BuildPreviews(const tk::TListView& list, tk::TThumbView& view, TConverterService& converters)
{
    // Throws, before anything changes, when the cache folder is unsafe.
    const std::string cacheFolder = sys::PreviewCacheFolder();
    tk::SetScreenCursor(tk::TCursor::HourGlass);
    DeleteOldPreviews(cacheFolder, list);
    view.Clear();
    ConverterPath = ConverterLocation();
    PreviewBuild build(cacheFolder, list, view, converters);
    const bool completed = build.Run();
    tk::SetScreenCursor(tk::TCursor::Default);
    ThumbsStale = !completed;
}

} // namespace

void ShowListView(tk::TListView& list, tk::TThumbView& view)
{
    list.SetVisible(true);
    view.SetVisible(false);
}

void ShowThumbView(tk::TListView& list, tk::TThumbView& view, TConverterService& converters)
{
    if (list.Count() == 0)
        return;
    list.SetVisible(false);
    view.SetVisible(true);
    if (ThumbsStale)
        BuildPreviews(list, view, converters);
}

void ShowScannedRows(tk::TListView& list, tk::TThumbView& view, TConverterService& converters, bool thumbnailsChosen)
{
    if (!thumbnailsChosen)
        return;
    if (list.Count() == 0)
        ShowListView(list, view);
    else
        ShowThumbView(list, view, converters);
}

void PreviewRowRemoved(const tk::TListRow& row)
{
    ++g_rowsRemoved;
    ThumbsStale = true;
    DeletePreviewOf(row);
}

void StopPreviewBuilds() { ++g_stopRequests; }
