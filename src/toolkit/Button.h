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

    // A click gives the button's form this modal result (which closes a
    // modal form) before OnClick runs; mrNone does nothing.
    int ModalResult = 0;

    TNotifyEvent OnClick;

private:
    QPushButton* button_;
};

} // namespace tk
