/*
 * Draws a picture stretched to fit, centred or at the top left corner. The setters only store
 * state and ask for a repaint; paintEvent takes the target from PictureRect and rebuilds the
 * scaled copy when its size no longer matches.
 */
#include "toolkit/PictureWidget.h"

#include <QMouseEvent>
#include <QPainter>

#include "toolkit/PicturePlacement.h"

namespace tk {

PictureWidget::PictureWidget(QWidget* parent) : QWidget(parent) {}

void PictureWidget::SetPicture(const TPicture& picture)
{
    picture_ = picture;
    // paintEvent compares sizes only, so without this a new picture of the same size would still
    // show the old one.
    scaled_ = QPixmap();
    update();
}

void PictureWidget::SetStretch(bool stretch)
{
    stretch_ = stretch;
    update();
}

void PictureWidget::SetCenter(bool center)
{
    center_ = center;
    update();
}

QRect PictureWidget::PictureRect() const
{
    if (picture_.Empty())
        return {};
    if (stretch_)
        return FittedPlacement(picture_.Size(), size());
    if (!center_)
        return {QPoint(0, 0), picture_.Size()};
    // A picture larger than the widget gets negative offsets and is cropped on both sides: 300
    // wide in 100 starts at -100.
    return {QPoint((width() - picture_.Width()) / 2, (height() - picture_.Height()) / 2), picture_.Size()};
}

void PictureWidget::paintEvent(QPaintEvent*)
{
    const QRect target = PictureRect();
    if (target.isEmpty())
        return;
    if (scaled_.size() != target.size()) {
        const QImage& pixels = picture_.Pixels();
        scaled_ =
            QPixmap::fromImage(pixels.size() == target.size()
                                   ? pixels
                                   : pixels.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    QPainter(this).drawPixmap(target.topLeft(), scaled_);
}

void PictureWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget::mouseDoubleClickEvent(event);
    if (onDoubleClick)
        onDoubleClick();
}

} // namespace tk
