#pragma once
#include <QPointer>
#include <QWidget>

#include "toolkit/Component.h"

namespace tk {

class TForm;
class TWinControl;

// How a control sits in its parent: at its own bounds, or docked to an
// edge (stacked in creation order), or filling what the docked ones leave.
enum class TAlign { None, Top, Bottom, Client };

// The edges of its parent a control keeps its distance to when its
// parent's client area changes size (the program's TForm::SetClientSize,
// the user resizing the window, a docked panel growing with its form):
// anchored left and right it stretches, anchored right only it moves
// (likewise top and bottom).
enum TAnchor { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

// A visible component: one Qt widget placed inside a parent container.
// The widget is destroyed with the control.
class TControl : public TComponent {
public:
    TControl(TComponent* Owner, TWinControl* Parent, std::string Name);
    ~TControl() override;

    QWidget* Widget() const { return widget_; }
    TWinControl* Parent() const { return parent_; }
    // The form the control sits on (itself for a form), or null.
    TForm* ParentForm() const;

    // Bounds are in design pixels (those of the design font), which the
    // widget takes scaled by its form's ScaleX and ScaleY.
    void SetBounds(int Left, int Top, int Width, int Height);
    QRect Bounds() const { return bounds_; }
    int Left() const { return bounds_.left(); }
    int Top() const { return bounds_.top(); }
    int Width() const { return bounds_.width(); }
    int Height() const { return bounds_.height(); }
    void SetWidth(int width);
    void SetHeight(int height);
    int Anchors() const { return anchors_; }
    void SetAnchors(int anchors) { anchors_ = anchors; }
    // The bounds moved or stretched by the anchors, for a parent whose
    // client area is dx x dy design pixels larger than designed.
    QRect AnchoredBounds(int dx, int dy) const;
    // Places the widget at its AnchoredBounds, its own bounds left as they are.
    void PlaceAnchored(int dx, int dy);
    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);

    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool Visible() const;
    void SetVisible(bool visible);

    // Position in the keyboard focus order among the siblings of the parent.
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int order);

protected:
    // Called once by each derived constructor with the control's widget,
    // created as a child of the parent's client widget.
    void SetWidget(QWidget* widget);
    QWidget* ParentWidget() const;
    // Called after every SetBounds, for a control that sizes itself to
    // its content.
    virtual void BoundsSet() {}
    // Widens a button, check box or radio button that is too narrow for its
    // text (the style's indicator and margins differ from the design's).
    void GrowToFitText();
    // Design pixels to the widget's pixels.
    QRect Scaled(const QRect& r) const;

private:
    TWinControl* parent_;
    QPointer<QWidget> widget_;
    QRect bounds_;
    TAlign align_ = TAlign::None;
    int anchors_ = akLeft | akTop;
    int tabOrder_ = -1;
};

} // namespace tk
