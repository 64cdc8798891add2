#include "toolkit/WinControl.h"

#include <algorithm>
#include <climits>

#include <QButtonGroup>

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
        QRect r = c->Bounds();
        const int anchors = c->Anchors();
        if (anchors & akRight) {
            if (anchors & akLeft)
                r.setWidth(r.width() + dx);
            else
                r.translate(dx, 0);
        }
        if (anchors & akBottom) {
            if (anchors & akTop)
                r.setHeight(r.height() + dy);
            else
                r.translate(0, dy);
        }
        if (r != c->Bounds())
            c->SetBounds(r.left(), r.top(), r.width(), r.height());
    }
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

std::vector<TControl*> TWinControl::ByTabOrder() const
{
    std::vector<TControl*> ordered;
    for (TControl* c : controls_)
        if (c->Widget())
            ordered.push_back(c);
    // Controls without a tab order follow, in creation order.
    const auto key = [](const TControl* c) { return c->TabOrder() < 0 ? INT_MAX : c->TabOrder(); };
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&](const TControl* a, const TControl* b) { return key(a) < key(b); });
    return ordered;
}

void TWinControl::ApplyTabOrder()
{
    std::vector<TControl*> ordered = ByTabOrder();
    std::erase_if(ordered, [](const TControl* c) { return c->TabOrder() < 0; });
    for (size_t i = 1; i < ordered.size(); ++i)
        QWidget::setTabOrder(ordered[i - 1]->Widget(), ordered[i]->Widget());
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
