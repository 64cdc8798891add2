#pragma once
#include <vector>

#include "toolkit/Control.h"

class QButtonGroup;

namespace tk {

// A control that holds other controls (form, panel, group box). Children
// keep their own bounds, or dock to an edge as their TAlign says.
class TWinControl : public TControl {
public:
    using TControl::TControl;

    // The widget children are created in.
    virtual QWidget* ClientWidget() const = 0;

    const std::vector<TControl*>& Controls() const { return controls_; }
    // Lays out the docked children again (after a resize or a change of
    // alignment).
    void Realign();
    // After every resize of the client area, however it came (the user
    // resizing the window, a docked panel growing with it): the anchored
    // children at their distances to its edges, then the docked ones.
    // Qt resizes a hidden widget's contents only once it shows, so this
    // runs with the size the area really has.
    void Resized();
    // Moves or stretches the children by their anchors after this
    // container's client area grew by dx x dy design pixels.
    void FollowAnchors(int dx, int dy);
    // The size of the client area the children's bounds are laid out in,
    // in design pixels.
    virtual QSize DesignClientSize() const { return Bounds().size(); }
    // Orders keyboard focus through the children by their TabOrder, each
    // container's own children right after it (controls without a tab
    // order after those with one, in their order on screen).
    void ApplyTabOrder();
    // The widget the keyboard starts on: the first control in TabOrder,
    // looked for through nested containers, that takes focus by the Tab
    // key, is enabled and is not hidden; none when no control does.
    QWidget* FirstTabStop() const;
    // The exclusive group of the radio buttons placed directly in this
    // container (Qt's own auto-exclusion would also take in those of
    // nested containers).
    QButtonGroup* RadioGroup();

private:
    friend class TControl;
    std::vector<TControl*> ByTabOrder() const;
    void AppendTabChain(std::vector<QWidget*>& chain) const;
    void PlaceAnchored(QSize clientSize);
    void Insert(TControl* control) { controls_.push_back(control); }
    void Remove(TControl* control);

    std::vector<TControl*> controls_;
    QButtonGroup* radioGroup_ = nullptr;
};

} // namespace tk
