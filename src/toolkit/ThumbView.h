#pragma once
#include <string>

#include <QImage>
#include <QRect>
#include <QString>

#include "toolkit/Control.h"

namespace tk {

class ThumbArea;

// A scrolling view of thumbnails in 100 x 100 cells, in the order they were
// added. Each thumbnail loads its picture once, when added, and keeps only
// a copy reduced to its cell at the screen's device pixel ratio (so that it
// is drawn sharp on a scaled screen); the file is not read again.
class TThumbView : public TControl {
public:
    TThumbView(TComponent* Owner, TWinControl* Parent, std::string Name);

    // Removes every thumbnail.
    void Clear();
    // Appends a thumbnail for the file at `path`, decoded as JPEG whatever
    // its name, titled with the file-name part of the path. A file that is
    // missing or not a whole JPEG gives a thumbnail without a picture, which
    // shows that it failed and why: `whyNoPicture` when given (what kept the
    // file from being made), else that the file is unreadable.
    void AddFile(const std::string& path, const QString& whyNoPicture = {});
    // The side, in pixels of the screen, of a picture that fills a cell: what
    // a preview is made at to be drawn sharp (100 at a device pixel ratio of
    // 1, 200 at 2).
    int PreviewPixels() const;
    // Lays the thumbnails out again and paints the view before returning.
    void Refresh();

    int Count() const;
    const std::string& Path(int index) const;
    const QString& Title(int index) const;
    const QImage& Picture(int index) const;
    // Why a thumbnail has no picture; empty when it has one.
    const QString& Failure(int index) const;
    // The selected thumbnail, or -1.
    int Selected() const;
    // Where a thumbnail's cell is in the visible area (scrolling included).
    QRect CellRect(int index) const;
    // The widget that shows the cells and takes the clicks.
    QWidget* Viewport() const;

private:
    ThumbArea* area_;
};

} // namespace tk
