#pragma once
#include <functional>

#include <QPixmap>
#include <QWidget>

#include "toolkit/Picture.h"

namespace tk {

// The widget behind TImage: paints its picture where the placement rule
// says, keeping the last scaled copy so that a repaint at the same size
// costs a plain copy.
class PictureWidget : public QWidget {
public:
    explicit PictureWidget(QWidget* parent);

    const TPicture& Picture() const { return picture_; }
    void SetPicture(const TPicture& picture);
    void SetStretch(bool stretch);
    void SetCenter(bool center);
    QRect PictureRect() const;

    std::function<void()> onDoubleClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TPicture picture_;
    bool stretch_ = false;
    bool center_ = false;
    QPixmap scaled_;
};

} // namespace tk
