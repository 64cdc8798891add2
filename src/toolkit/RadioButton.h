#pragma once
#include <QString>

#include "toolkit/Control.h"

class QRadioButton;

namespace tk {

// Radio buttons form groups by parent. Checking one, by the user or by
// program, unchecks its siblings (without running their handlers) and runs
// its OnClick; checking one that is already checked does nothing. Unlike a
// user, the program may uncheck a button and leave its group with none.
class TRadioButton : public TControl {
public:
    TRadioButton(TComponent* Owner, TWinControl* Parent, std::string Name);

    QString Caption() const;
    void SetCaption(const QString& caption);
    bool Checked() const;
    void SetChecked(bool checked);

    TNotifyEvent OnClick;

private:
    QRadioButton* radio_;
};

} // namespace tk
