/*
 * Ties a component to one Qt widget and places that widget in its parent. The base constructor
 * enters the control in its parent, then the derived constructor creates the widget and passes it
 * to SetWidget, which has to happen before bounds, visibility or enabled state are used. SetBounds
 * records the design bounds and applies them scaled. PlaceAnchored starts from those recorded
 * bounds each time and leaves them alone, so repeated resizes do not add up.
 */
#include "toolkit/Control.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QStyle>

#include "toolkit/Form.h"
#include "toolkit/WinControl.h"

namespace tk {

TControl::TControl(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TComponent(Owner, std::move(Name)), parent_(Parent)
{
    if (parent_)
        parent_->Insert(this);
}

TControl::~TControl()
{
    if (parent_)
        parent_->Remove(this);
    // The QPointer is null if Qt has already destroyed the widget, for instance along with its
    // parent widget, and the delete then does nothing.
    delete widget_.data();
}

QWidget* TControl::ParentWidget() const { return parent_ ? parent_->ClientWidget() : nullptr; }

void TControl::SetWidget(QWidget* widget)
{
    widget_ = widget;
    widget_->setObjectName(QString::fromStdString(Name()));
    // Controls are visible by default, even when added to a window that
    // is already on screen; forms start hidden.
    if (parent_)
        widget_->show();
}

TForm* TControl::ParentForm() const
{
    const TControl* top = this;
    while (top->Parent())
        top = top->Parent();
    return dynamic_cast<TForm*>(const_cast<TControl*>(top));
}

// Position and size are rounded separately: at a scale of 1.25, left 10 and width 75 become 13 and
// 94. Without a form the factors are 1.
QRect TControl::Scaled(const QRect& r) const
{
    const TForm* form = ParentForm();
    const double sx = form ? form->ScaleX() : 1.0;
    const double sy = form ? form->ScaleY() : 1.0;
    return {qRound(r.left() * sx), qRound(r.top() * sy), qRound(r.width() * sx), qRound(r.height() * sy)};
}

void TControl::SetBounds(int Left, int Top, int Width, int Height)
{
    bounds_ = QRect(Left, Top, Width, Height);
    widget_->setGeometry(Scaled(bounds_));
    GrowToFitText();
    BoundsSet();
}

// With dx = 40, a control at left 100 and 75 wide moves to left 140 when anchored right only;
// anchored left and right it stays at 100 and becomes 115 wide.
QRect TControl::AnchoredBounds(int dx, int dy) const
{
    QRect r = bounds_;
    if (anchors_ & akRight) {
        if (anchors_ & akLeft)
            r.setWidth(r.width() + dx);
        else
            r.translate(dx, 0);
    }
    if (anchors_ & akBottom) {
        if (anchors_ & akTop)
            r.setHeight(r.height() + dy);
        else
            r.translate(0, dy);
    }
    return r;
}

void TControl::PlaceAnchored(int dx, int dy)
{
    const QRect place = Scaled(AnchoredBounds(dx, dy));
    // A widget already in place skips the text fitting and the BoundsSet call.
    if (widget_->geometry() == place)
        return;
    widget_->setGeometry(place);
    GrowToFitText();
    BoundsSet();
}

void TControl::SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
void TControl::SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }

void TControl::GrowToFitText()
{
    auto* button = qobject_cast<QAbstractButton*>(widget_.data());
    if (!button || button->text().isEmpty())
        return;
    // A push button's size hint has a minimum width of its own; what counts
    // here is only whether its text fits.
    int needed = button->sizeHint().width();
    if (qobject_cast<QPushButton*>(button)) {
        const QStyle* style = button->style();
        needed = button->fontMetrics().horizontalAdvance(button->text()) +
            2 * (style->pixelMetric(QStyle::PM_ButtonMargin) + style->pixelMetric(QStyle::PM_DefaultFrameWidth));
    }
    // Only widens, and only the widget: bounds_ keeps the designed width, so Width() may be less
    // than what is on screen.
    if (button->width() < needed)
        button->resize(needed, button->height());
}

void TControl::SetAlign(TAlign align)
{
    align_ = align;
    if (parent_)
        parent_->Realign();
}

bool TControl::Enabled() const { return widget_->isEnabled(); }
void TControl::SetEnabled(bool enabled) { widget_->setEnabled(enabled); }

// A control counts as visible when it is not hidden itself, whether or not
// its window is on screen.
bool TControl::Visible() const { return !widget_->isHidden(); }
void TControl::SetVisible(bool visible)
{
    // Showing or hiding a docked control changes the space left to its siblings, hence the new
    // layout; an undocked one needs none.
    widget_->setVisible(visible);
    if (parent_ && align_ != TAlign::None)
        parent_->Realign();
}

void TControl::SetTabOrder(int order) { tabOrder_ = order; }

} // namespace tk
