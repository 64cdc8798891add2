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
// a copy reduced to its cell; the file is not read again.
class TThumbView : public TControl {
public:
    TThumbView(TComponent* Owner, TWinControl* Parent, std::string Name);

    // Removes every thumbnail.
    void Clear();
    // Appends a thumbnail for the file at `path`, decoded as JPEG whatever
    // its name. Its title is the file-name part of the path once the picture
    // has loaded; a file that is missing or not a JPEG gives a thumbnail with
    // no picture and an empty title.
    void AddFile(const std::string& path);
    // Lays the thumbnails out again and paints the view before returning.
    void Refresh();

    int Count() const;
    const std::string& Path(int index) const;
    const QString& Title(int index) const;
    const QImage& Picture(int index) const;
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
