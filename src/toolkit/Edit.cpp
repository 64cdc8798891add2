/*
 * Wraps a QLineEdit that holds the text itself and turns its textChanged signal into OnChange
 * through Dispatch; setting the text it already has emits no signal, so no handler runs.
 */
#include "toolkit/Edit.h"

#include <QLineEdit>

#include "toolkit/Dispatch.h"
#include "toolkit/WinControl.h"

namespace tk {

TEdit::TEdit(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TControl(Owner, Parent, std::move(Name)), edit_(new QLineEdit(ParentWidget()))
{
    SetWidget(edit_);
    QObject::connect(edit_, &QLineEdit::textChanged, [this] {
        Dispatch([this] {
            if (OnChange)
                OnChange(this);
        });
    });
}

QString TEdit::Text() const { return edit_->text(); }
void TEdit::SetText(const QString& text) { edit_->setText(text); }

} // namespace tk
