#pragma once
#include <QString>

#include "toolkit/Control.h"

class QPushButton;

namespace tk {

class TButton : public TControl {
public:
    TButton(TComponent* Owner, TWinControl* Parent, std::string Name);

    QString Caption() const;
    void SetCaption(const QString& caption);
    // Acts as if the user had clicked it.
    void Click();

    // Enter presses the form's default button (unless another button has
    // the focus), Escape its cancel button.
    bool Default() const { return default_; }
    void SetDefault(bool isDefault);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool isCancel) { cancel_ = isCancel; }
    // A click gives the button's form this modal result (which closes a
    // modal form) before OnClick runs; mrNone does nothing.
    int ModalResult = 0;

    TNotifyEvent OnClick;

private:
    QPushButton* button_;
    bool default_ = false;
    bool cancel_ = false;
};

} // namespace tk
