#pragma once
#include <QString>

#include "toolkit/Control.h"

class QCheckBox;

namespace tk {

// Setting the checked state by program behaves as a click: OnClick runs on
// every change, whoever makes it.
class TCheckBox : public TControl {
public:
    TCheckBox(TComponent* Owner, TWinControl* Parent, std::string Name);

    QString Caption() const;
    void SetCaption(const QString& caption);
    bool Checked() const;
    void SetChecked(bool checked);

    TNotifyEvent OnClick;

private:
    QCheckBox* box_;
};

} // namespace tk
