#pragma once
#include <QString>

#include "toolkit/Control.h"

class QLineEdit;

namespace tk {

// A one-line text edit; OnChange runs on every change of its text, typed
// or set by program.
class TEdit : public TControl {
public:
    TEdit(TComponent* Owner, TWinControl* Parent, std::string Name);

    QString Text() const;
    void SetText(const QString& text);

    TNotifyEvent OnChange;

private:
    QLineEdit* edit_;
};

} // namespace tk
