/*
 * Shows a bevel through a private Qt widget that holds the shape itself; TBevel keeps no copy and
 * reaches it through Widget(). Changing the shape only schedules a repaint, and paintEvent chooses
 * its lines from the shape it finds then.
 */
#include "toolkit/Bevel.h"

#include <QPainter>

#include "toolkit/WinControl.h"

namespace tk {
namespace {

// Dark line above (or left of) a light one: the look of a groove cut in the face.
class BevelWidget : public QWidget {
public:
    using QWidget::QWidget;
    TBevelShape shape = TBevelShape::Frame;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QColor dark = palette().color(QPalette::Dark);
        const QColor light = palette().color(QPalette::Light);
        const int right = width() - 1;
        const int bottom = height() - 1;
        if (shape == TBevelShape::TopLine) {
            painter.setPen(dark);
            painter.drawLine(0, 0, right, 0);
            painter.setPen(light);
            painter.drawLine(0, 1, right, 1);
            return;
        }
        painter.setPen(dark);
        painter.drawLine(0, 0, right, 0);
        painter.drawLine(0, 0, 0, bottom);
        // Drawn last, so the light lines take the top-right and bottom-left corner pixels they
        // share with the dark ones.
        painter.setPen(light);
        painter.drawLine(0, bottom, right, bottom);
        painter.drawLine(right, 0, right, bottom);
    }
};

} // namespace

TBevel::TBevel(TComponent* Owner, TWinControl* Parent, std::string Name) : TControl(Owner, Parent, std::move(Name))
{
    SetWidget(new BevelWidget(ParentWidget()));
}

// The cast holds because the constructor installs a BevelWidget.
TBevelShape TBevel::Shape() const { return static_cast<BevelWidget*>(Widget())->shape; }

void TBevel::SetShape(TBevelShape shape)
{
    static_cast<BevelWidget*>(Widget())->shape = shape;
    Widget()->update();
}

} // namespace tk
