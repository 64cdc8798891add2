/*
 * Lays out, paints and drives a scrolling grid of thumbnails whose cells are not widgets.
 * ThumbGrid places cells in content coordinates; the scroll bar's value is subtracted to paint a
 * cell and added to a mouse point to find one. Changes to the list and to the size go through
 * Relayout, which sets the scroll range. Clicks and keys both end in Select, which ignores an
 * index outside the list, so the callers need no range check of their own.
 */
#include "toolkit/ThumbArea.h"

#include <algorithm>
#include <cmath>

#include <QHelpEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>

#include "toolkit/ThumbGrid.h"

namespace tk {
namespace {
// Room between a cell's edge and its title text or picture.
constexpr int kInset = 2;
// The warning sign of a cell without a picture, and its text below it.
constexpr int kSignSide = 24;
const char* const kNoPictureText = "Aperçu impossible";
} // namespace

ThumbArea::ThumbArea(QWidget* parent) : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Window);
    // A quarter of a row, 26 pixels, for each step.
    verticalScrollBar()->setSingleStep(ThumbGrid::kPitch / 4);
}

void ThumbArea::Clear()
{
    thumbs_.clear();
    thumbs_.shrink_to_fit();
    // An index left from the old list would highlight whichever new thumbnail took that place.
    selected_ = -1;
    verticalScrollBar()->setValue(0);
    Relayout();
}

void ThumbArea::Append(Thumb thumb)
{
    thumbs_.push_back(std::move(thumb));
    // Relayout only schedules the repaint, so a run of appends does not paint once for each.
    Relayout();
}

int ThumbArea::TitleHeight() const { return fontMetrics().height() + 2 * kInset; }

// The title strip follows the font: at a font height of 16 it takes 20 pixels, which leaves a box
// of 96 x 76.
QSize ThumbArea::PictureBox() const
{
    return {ThumbGrid::kCell - 2 * kInset, ThumbGrid::kCell - TitleHeight() - 2 * kInset};
}

// The viewport's width excludes a visible scroll bar, so the bar's appearance can cost a column;
// the resize that comes with it runs Relayout again.
int ThumbArea::Columns() const { return ThumbGrid::Columns(viewport()->width()); }

QRect ThumbArea::CellOnScreen(int index) const
{
    return ThumbGrid::Cell(index, Columns()).translated(0, -verticalScrollBar()->value());
}

void ThumbArea::Relayout()
{
    const int content = ThumbGrid::ContentHeight(static_cast<int>(thumbs_.size()), Columns());
    const int page = viewport()->height();
    verticalScrollBar()->setPageStep(page);
    // Ten cells in 4 columns make 3 rows, 316 pixels high; in a viewport of 300 the bar then runs
    // from 0 to 16. Content that fits gives an empty range, which hides the bar.
    verticalScrollBar()->setRange(0, std::max(0, content - page));
    viewport()->update();
}

void ThumbArea::Select(int index, bool keepInSight)
{
    if (index < 0 || index >= static_cast<int>(thumbs_.size()))
        return;
    selected_ = index;
    if (keepInSight)
        ScrollIntoSight(index);
    viewport()->update();
}

// Scrolls no further than needed to show the cell with the gap around it. The second row spans 108
// to 207: scrolled to 150 the view goes back to 104, while a view 150 high at 0 moves to 62. The
// "+ 1" is there because QRect's bottom is the last pixel inside.
void ThumbArea::ScrollIntoSight(int index)
{
    const QRect cell = ThumbGrid::Cell(index, Columns());
    QScrollBar* bar = verticalScrollBar();
    const int height = viewport()->height();
    if (cell.top() - ThumbGrid::kGap < bar->value())
        bar->setValue(cell.top() - ThumbGrid::kGap);
    else if (cell.bottom() + 1 + ThumbGrid::kGap > bar->value() + height)
        bar->setValue(cell.bottom() + 1 + ThumbGrid::kGap - height);
}

void ThumbArea::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const int count = static_cast<int>(thumbs_.size());
    const int columns = Columns();
    const int scroll = verticalScrollBar()->value();
    const QRect dirty = event->rect();
    // Only the rows that meet the dirty area are painted.
    const int firstRow = std::max(0, (dirty.top() + scroll) / ThumbGrid::kPitch);
    // With the view scrolled by 150, a dirty area from 0 to 199 meets rows 1 to 3, so in 4 columns
    // cells 4 to 15 are painted, as far as they exist.
    const int lastRow = (dirty.bottom() + scroll) / ThumbGrid::kPitch;
    for (int index = firstRow * columns; index < count && index < (lastRow + 1) * columns; ++index)
        PaintThumb(painter, index, ThumbGrid::Cell(index, columns).translated(0, -scroll));
}

void ThumbArea::PaintThumb(QPainter& painter, int index, QRect cell) const
{
    const Thumb& thumb = thumbs_[index];
    const QPalette& colours = palette();
    const bool selected = index == selected_;
    const QRect strip(cell.left(), cell.top(), cell.width(), TitleHeight());
    painter.fillRect(strip, colours.brush(selected ? QPalette::Highlight : QPalette::Button));
    painter.setPen(colours.color(selected ? QPalette::HighlightedText : QPalette::ButtonText));
    const QRect text = strip.adjusted(kInset, 0, -kInset, 0);
    // Cut in the middle, a long name keeps its start and its extension.
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignHCenter,
                     fontMetrics().elidedText(thumb.title, Qt::ElideMiddle, text.width()));
    const QRect room(cell.left(), strip.bottom() + 1, cell.width(), cell.height() - strip.height());
    if (thumb.picture.isNull()) {
        PaintNoPicture(painter, room);
        return;
    }
    // Centred on whole pixels of the screen: a picture made at the screen's
    // ratio is then drawn pixel for pixel.
    const qreal ratio = thumb.picture.devicePixelRatio();
    // The picture's width is in screen pixels and the room's in logical ones. At a ratio of 2, a
    // picture 151 wide in a room of 100 has (200 - 151) / 2 = 24.5 pixels to its left, floored to
    // 24, which is 12 logical pixels.
    const qreal left = room.left() + std::floor((room.width() * ratio - thumb.picture.width()) / 2) / ratio;
    const qreal top = room.top() + std::floor((room.height() * ratio - thumb.picture.height()) / 2) / ratio;
    painter.drawImage(QPointF(left, top), thumb.picture);
}

void ThumbArea::PaintNoPicture(QPainter& painter, QRect room) const
{
    // The extra 1 on the right and bottom makes up for drawRect, which draws those edges one pixel
    // outside the rectangle.
    const QRect frame = room.adjusted(2 * kInset, 2 * kInset, -2 * kInset - 1, -2 * kInset - 1);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DashLine));
    painter.drawRect(frame);

    const QRect inside = frame.adjusted(kInset, kInset, -kInset, -kInset);
    const QRect text = fontMetrics().boundingRect(inside, Qt::AlignHCenter | Qt::TextWordWrap, kNoPictureText);
    // Sign and text are centred as one block; when they are too tall for the frame they start at
    // its top.
    const int top = inside.top() + std::max(0, (inside.height() - kSignSide - kInset - text.height()) / 2);
    const QIcon sign = style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this);
    sign.paint(&painter, QRect(inside.center().x() - kSignSide / 2, top, kSignSide, kSignSide));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(inside.left(), top + kSignSide + kInset, inside.width(), text.height()),
                     Qt::AlignHCenter | Qt::TextWordWrap, kNoPictureText);
}

// Gives -1 for a point in a gap or past the last cell.
int ThumbArea::IndexAt(QPoint viewportPoint) const
{
    const QPoint content = viewportPoint + QPoint(0, verticalScrollBar()->value());
    return ThumbGrid::IndexAt(content, static_cast<int>(thumbs_.size()), Columns());
}

// The tool tip of a cell names its file in full (the title strip may cut
// it short) and, without a picture, says why.
bool ThumbArea::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const int index = IndexAt(help->pos());
    if (index < 0) {
        // Over a gap, the tip of the cell just left must not linger.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    const Thumb& thumb = thumbs_[index];
    // Escaped, since a name may hold "<" or "&"; each line unbroken, since
    // a path has no blanks to break at.
    QString tip = "<p style='white-space:pre'>" + thumb.title.toHtmlEscaped();
    if (!thumb.failure.isEmpty())
        tip += "<br>" + thumb.failure.toHtmlEscaped();
    // Given the cell's rectangle, Qt hides the tip once the mouse leaves that cell.
    QToolTip::showText(help->globalPos(), tip + "</p>", viewport(), CellOnScreen(index));
    return true;
}

void ThumbArea::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    Relayout();
}

// A click selects without scrolling: the clicked cell is already in sight.
void ThumbArea::mousePressEvent(QMouseEvent* event)
{
    const int index = IndexAt(event->position().toPoint());
    if (index >= 0)
        Select(index, false);
    QAbstractScrollArea::mousePressEvent(event);
}

// Targets are not clamped. With 10 cells in 4 columns and cell 7 selected, Down gives 11, which
// Select ignores; Left from cell 4 goes to 3, the end of the row above. Without a selection the
// arrows start at the first cell. In an empty list End gives -1 and Home 0, both ignored as well.
std::optional<int> ThumbArea::MoveTarget(int key) const
{
    const int last = static_cast<int>(thumbs_.size()) - 1;
    const int from = selected_;
    switch (key) {
    case Qt::Key_Home:
        return 0;
    case Qt::Key_End:
        return last;
    case Qt::Key_Right:
        return from < 0 ? 0 : from + 1;
    case Qt::Key_Left:
        return from < 0 ? 0 : from - 1;
    case Qt::Key_Down:
        return from < 0 ? 0 : from + Columns();
    case Qt::Key_Up:
        return from < 0 ? 0 : from - Columns();
    default:
        return std::nullopt;
    }
}

// A move that would leave the sequence keeps the selection where it is.
void ThumbArea::keyPressEvent(QKeyEvent* event)
{
    const std::optional<int> target = MoveTarget(event->key());
    if (!target) {
        // The base class scrolls for Page Up and Page Down, which leave the selection alone.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    Select(*target, true);
    event->accept();
}

} // namespace tk
