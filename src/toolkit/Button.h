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
    // A non-zero result closes the button's modal form with it once the
    // click has been handled.
    void SetModalResult(int result) { modalResult_ = result; }

    TNotifyEvent OnClick;

private:
    QPushButton* button_;
    bool default_ = false;
    bool cancel_ = false;
    int modalResult_ = 0;
};

} // namespace tk
