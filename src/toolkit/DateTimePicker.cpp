/*
 * Wraps a QDateTimeEdit that is handed to the base class with SetWidget; the value lives in that
 * widget alone and starts at the current date and time.
 */
#include "toolkit/DateTimePicker.h"

#include <QDateTimeEdit>

#include "toolkit/WinControl.h"

namespace tk {

TDateTimePicker::TDateTimePicker(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TControl(Owner, Parent, std::move(Name)), edit_(new QDateTimeEdit(QDateTime::currentDateTime(), ParentWidget()))
{
    SetWidget(edit_);
    edit_->setCalendarPopup(true);
}

QDateTime TDateTimePicker::DateTime() const { return edit_->dateTime(); }
void TDateTimePicker::SetDateTime(const QDateTime& value) { edit_->setDateTime(value); }

} // namespace tk
