#include "app/ThumbViewBuild.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/PreviewCache.h"
#include "app/PreviewTurns.h"
#include "conversion/ArgumentString.h"
#include "conversion/ConverterPool.h"
#include "conversion/ConverterReason.h"
#include "system/DeleteFile.h"
#include "system/ProgramFolders.h"
#include "toolkit/Cursor.h"
#include "toolkit/ListView.h"
#include "toolkit/ThumbView.h"

namespace {

void DeleteOldPreviews(const std::string& cacheFolder, const tk::TListView& list)
{
    for (int i = 0; i < list.Count(); ++i)
        (void)sys::DeleteFile(PreviewFileIn(cacheFolder, list.Row(i)));
}

} // namespace

// One build: every row's conversion handed to a pool on the program's
// converters, and the thumbnails added in the order of the rows as the
// previews come, a preview that comes early waiting for the rows before it.
class TThumbViewBuild::Build {
public:
    Build(TThumbViewBuild& builds, const std::string& cacheFolder, const tk::TListView& list, tk::TThumbView& view,
          TConverterService& converters)
        : builds_(builds),
          view_(view),
          program_(converters.Program()),
          pixels_(view.PreviewPixels()),
          depth_(++builds.buildsUnderWay_),
          rowsRemoved_(builds.rowsRemoved_),
          stopRequests_(builds.stopRequests_),
          pool_(converters)
    {
        // The rows are read once, while they are all there.
        const int count = list.Count();
        for (int i = 0; i < count; ++i)
            rows_.push_back({SourcePathOf(list.Row(i)), PreviewFileIn(cacheFolder, list.Row(i)), std::nullopt});
    }
    Build(const Build&) = delete;
    Build& operator=(const Build&) = delete;
    ~Build() { --builds_.buildsUnderWay_; }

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

    bool Stopped() const { return builds_.rowsRemoved_ != rowsRemoved_ || builds_.stopRequests_ != stopRequests_; }

    void Submit(std::size_t row)
    {
        TConverterJob job;
        job.program = program_;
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
        if (depth_ != builds_.buildsUnderWay_ || !turns_)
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

    TThumbViewBuild& builds_;
    tk::TThumbView& view_;
    const std::string program_;
    const int pixels_;
    const int depth_;
    const std::uint64_t rowsRemoved_;
    const std::uint64_t stopRequests_;
    std::vector<Row> rows_;
    std::size_t added_ = 0;
    TPreviewTurns* turns_ = nullptr;
    TConverterPool pool_;
};

void TThumbViewBuild::BuildPreviews(const tk::TListView& list, tk::TThumbView& view, TConverterService& converters)
{
    // Throws, before anything changes, when the cache folder is unsafe.
    const std::string cacheFolder = sys::PreviewCacheFolder();
    tk::SetScreenCursor(tk::TCursor::HourGlass);
    DeleteOldPreviews(cacheFolder, list);
    view.Clear();
    Build build(*this, cacheFolder, list, view, converters);
    const bool completed = build.Run();
    tk::SetScreenCursor(tk::TCursor::Default);
    thumbsStale_ = !completed;
}

void TThumbViewBuild::ShowListView(tk::TListView& list, tk::TThumbView& view)
{
    list.SetVisible(true);
    view.SetVisible(false);
}

void TThumbViewBuild::ShowThumbView(tk::TListView& list, tk::TThumbView& view, TConverterService& converters)
{
    if (list.Count() == 0)
        return;
    list.SetVisible(false);
    view.SetVisible(true);
    if (thumbsStale_)
        BuildPreviews(list, view, converters);
}

void TThumbViewBuild::ShowScannedRows(tk::TListView& list, tk::TThumbView& view, TConverterService& converters,
                                      bool thumbnailsChosen)
{
    if (!thumbnailsChosen)
        return;
    if (list.Count() == 0)
        ShowListView(list, view);
    else
        ShowThumbView(list, view, converters);
}

void TThumbViewBuild::PreviewRowRemoved(const tk::TListRow& row)
{
    ++rowsRemoved_;
    thumbsStale_ = true;
    DeletePreviewOf(row);
}

void TThumbViewBuild::StopPreviewBuilds() { ++stopRequests_; }
