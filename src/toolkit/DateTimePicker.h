#pragma once
#include <QDateTime>

#include "toolkit/Control.h"

class QDateTimeEdit;

namespace tk {

// A date and time field with a calendar drop-down.
class TDateTimePicker : public TControl {
public:
    TDateTimePicker(TComponent* Owner, TWinControl* Parent, std::string Name);

    QDateTime DateTime() const;
    void SetDateTime(const QDateTime& value);

private:
    QDateTimeEdit* edit_;
};

} // namespace tk
