#pragma once
#include <optional>
#include <string>
#include <vector>

#include <QAbstractScrollArea>
#include <QImage>
#include <QString>

namespace tk {

// One cell of a thumbnail view: the file it was made from, its title and
// the picture loaded when it was added (the file is never read again), at
// the screen's device pixel ratio. A cell without a picture says why.
struct Thumb {
    std::string path;
    QString title;
    QImage picture;
    QString failure; // why there is no picture; empty when there is one
};

// The Qt side of a thumbnail view: lays its cells out itself (ThumbGrid),
// scrolls vertically, paints a title strip along the top of each cell and
// the picture centred below it (or, without one, a warning sign and
// "Aperçu impossible", the reason in the cell's tool tip), and keeps one
// selected cell that a click, the arrows, Home and End move.
class ThumbArea : public QAbstractScrollArea {
public:
    explicit ThumbArea(QWidget* parent);

    const std::vector<Thumb>& Thumbs() const { return thumbs_; }
    void Clear();
    void Append(Thumb thumb);
    // The room below the title strip that a picture is reduced to, in
    // logical pixels.
    QSize PictureBox() const;
    int TitleHeight() const;

    int Columns() const;
    // A cell's place in the viewport, scrolling taken into account.
    QRect CellOnScreen(int index) const;
    // Sets the scroll bar's range for the current content and width.
    void Relayout();

    int Selected() const { return selected_; }
    void Select(int index, bool keepInSight);

protected:
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void PaintThumb(QPainter& painter, int index, QRect cell) const;
    void PaintNoPicture(QPainter& painter, QRect room) const;
    int IndexAt(QPoint viewportPoint) const;
    void ScrollIntoSight(int index);
    // Where a key moves the selection (possibly outside the sequence), or
    // nothing for a key that is not a move.
    std::optional<int> MoveTarget(int key) const;

    std::vector<Thumb> thumbs_;
    int selected_ = -1;
};

} // namespace tk
