#include "toolkit/WinControl.h"

#include <algorithm>
#include <climits>
#include <tuple>

#include <QButtonGroup>

#include "toolkit/Form.h"

namespace tk {

void TWinControl::Remove(TControl* control)
{
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

void TWinControl::FollowAnchors(int dx, int dy)
{
    for (TControl* c : controls_) {
        if (c->Align() != TAlign::None)
            continue;
        const QRect r = c->AnchoredBounds(dx, dy);
        if (r != c->Bounds())
            c->SetBounds(r.left(), r.top(), r.width(), r.height());
    }
}

void TWinControl::PlaceAnchored(QSize clientSize)
{
    const QSize design = DesignClientSize();
    const TForm* form = ParentForm();
    if (design.isEmpty() || !form)
        return;
    const int dx = qRound(clientSize.width() / form->ScaleX()) - design.width();
    const int dy = qRound(clientSize.height() / form->ScaleY()) - design.height();
    for (TControl* c : controls_)
        if (c->Align() == TAlign::None && (c->Anchors() & (akRight | akBottom)))
            c->PlaceAnchored(dx, dy);
}

void TWinControl::Realign()
{
    QWidget* client = ClientWidget();
    if (!client)
        return;
    QRect free = client->contentsRect();
    // Top and bottom docks take their height in creation order, then the
    // client-aligned control takes what is left.
    for (TControl* c : controls_) {
        if (!c->Widget() || c->Widget()->isHidden())
            continue;
        const int h = c->Widget()->height();
        if (c->Align() == TAlign::Top) {
            c->Widget()->setGeometry(free.left(), free.top(), free.width(), h);
            free.setTop(free.top() + h);
        } else if (c->Align() == TAlign::Bottom) {
            c->Widget()->setGeometry(free.left(), free.bottom() + 1 - h, free.width(), h);
            free.setBottom(free.bottom() - h);
        }
    }
    for (TControl* c : controls_) {
        if (c->Widget() && !c->Widget()->isHidden() && c->Align() == TAlign::Client)
            c->Widget()->setGeometry(free);
    }
}

void TWinControl::Resized()
{
    if (QWidget* client = ClientWidget())
        PlaceAnchored(client->size());
    Realign();
}

std::vector<TControl*> TWinControl::ByTabOrder() const
{
    std::vector<TControl*> ordered;
    for (TControl* c : controls_)
        if (c->Widget())
            ordered.push_back(c);
    // Controls without a tab order follow, in their order on screen: top to
    // bottom, then left to right (those at one place in creation order).
    const auto key = [](const TControl* c) {
        const QRect at = c->Widget()->geometry();
        return c->TabOrder() < 0 ? std::tuple(INT_MAX, at.top(), at.left()) : std::tuple(c->TabOrder(), 0, 0);
    };
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&](const TControl* a, const TControl* b) { return key(a) < key(b); });
    return ordered;
}

void TWinControl::AppendTabChain(std::vector<QWidget*>& chain) const
{
    for (TControl* c : ByTabOrder()) {
        // Qt leaves the chain as it is for a widget that takes no focus
        // (a label, a group box); one that hands it on (a field with its
        // button) moves with what it holds.
        QWidget* widget = c->Widget();
        if (widget->focusPolicy() != Qt::NoFocus || widget->focusProxy())
            chain.push_back(widget);
        if (auto* container = dynamic_cast<TWinControl*>(c))
            container->AppendTabChain(chain);
    }
}

// Qt moves a container alone, not what it holds, so every control of the
// tree that takes the focus has its place in one chain, each right after
// the one before it.
void TWinControl::ApplyTabOrder()
{
    std::vector<QWidget*> chain;
    AppendTabChain(chain);
    for (size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

QWidget* TWinControl::FirstTabStop() const
{
    // Qt's own first focus is the first in its focus chain, which the tab
    // order above leaves at the control created first.
    for (TControl* c : ByTabOrder()) {
        QWidget* widget = c->Widget();
        if (widget->isHidden() || !widget->isEnabled())
            continue;
        QWidget* target = widget->focusProxy() ? widget->focusProxy() : widget;
        if (target->focusPolicy() & Qt::TabFocus)
            return target;
        if (auto* container = dynamic_cast<TWinControl*>(c))
            if (QWidget* inner = container->FirstTabStop())
                return inner;
    }
    return nullptr;
}

QButtonGroup* TWinControl::RadioGroup()
{
    if (!radioGroup_) {
        radioGroup_ = new QButtonGroup(ClientWidget());
        radioGroup_->setExclusive(true);
    }
    return radioGroup_;
}

} // namespace tk
