#pragma once
#include <cstdint>

#include "toolkit/ListRow.h"

class TConverterService;

namespace tk {
class TListView;
class TThumbView;
} // namespace tk

// The main window's two views of the same rows: the list and the thumbnail
// view, whose previews the converter writes into the preview cache. The
// main window keeps one of these for its views: whether the thumbnails
// still match the rows, and the builds under way.
class TThumbViewBuild {
public:
    TThumbViewBuild() = default;
    TThumbViewBuild(const TThumbViewBuild&) = delete;
    TThumbViewBuild& operator=(const TThumbViewBuild&) = delete;

    // Shows the list and hides the thumbnail view, which keeps its
    // thumbnails.
    void ShowListView(tk::TListView& list, tk::TThumbView& view);

    // Shows the thumbnail view instead of a list that has rows, and builds
    // the previews when the rows changed since the last build: every row's
    // old preview deleted, then one conversion per row at the size the
    // view's screen needs, as many side by side as `converters` run (shared
    // with a batch run that converts meanwhile), each thumbnail added and
    // shown in the order of the rows as soon as the rows before it have
    // theirs (with the converter's reason when it failed), the hourglass
    // meanwhile. Rows that share a preview file are converted one after the
    // other, each once the thumbnail before it has read the file.
    //
    // The converters are waited for with the windows live, so the rows may
    // change and this may even run again inside itself: the inner build
    // adds its thumbnails first and the outer one goes on after them. The
    // rows are read once, at the start: when rows are removed during a
    // build, the build stops adding, and the thumbnails stay marked stale.
    // A build that was asked to stop (StopPreviewBuilds) starts no further
    // conversion. A stopped build ends once the conversions under way have,
    // and deletes the previews it wrote and did not add.
    void ShowThumbView(tk::TListView& list, tk::TThumbView& view, TConverterService& converters);

    // A scan has filled the list anew. With the thumbnail view chosen, that
    // is the view shown: the new rows' thumbnails, built as ShowThumbView
    // does, or the empty list when the scan found nothing. With the list
    // chosen, nothing changes.
    void ShowScannedRows(tk::TListView& list, tk::TThumbView& view, TConverterService& converters,
                         bool thumbnailsChosen);

    // A row left the list: the thumbnails no longer match, and its preview
    // goes.
    void PreviewRowRemoved(const tk::TListRow& row);

    // Every build that runs stops once its conversions under way have ended
    // (the program is closing, and the cache is about to be emptied).
    void StopPreviewBuilds();

    // The thumbnail previews no longer match the list: true until a build
    // has added every row's thumbnail, and again once a row goes.
    bool ThumbsStale() const { return thumbsStale_; }

private:
    class Build;
    void BuildPreviews(const tk::TListView& list, tk::TThumbView& view, TConverterService& converters);

    bool thumbsStale_ = true;
    // Bumped by every row removal and every stop request; a build compares
    // them with what they were when it began.
    std::uint64_t rowsRemoved_ = 0;
    std::uint64_t stopRequests_ = 0;
    // The builds under way, the innermost last: only that one adds
    // thumbnails, so that a build run inside another's wait shows its own
    // first, and the outer one goes on after them.
    int buildsUnderWay_ = 0;
};
