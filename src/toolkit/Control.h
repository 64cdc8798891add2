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

    void SetBounds(int Left, int Top, int Width, int Height);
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
    // Widens a button, check box or radio button that is too narrow for its
    // text (the style's indicator and margins differ from the design's).
    void GrowToFitText();

private:
    TWinControl* parent_;
    QPointer<QWidget> widget_;
    TAlign align_ = TAlign::None;
    int tabOrder_ = -1;
};

} // namespace tk
