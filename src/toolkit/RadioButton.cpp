/*
 * Wraps a Qt radio button whose exclusivity comes from a button group held by the parent control.
 * User clicks and SetChecked both end in Qt's toggled signal, which is the one path to OnClick.
 */
#include "toolkit/RadioButton.h"

#include <QButtonGroup>
#include <QRadioButton>

#include "toolkit/Dispatch.h"
#include "toolkit/WinControl.h"

namespace tk {

TRadioButton::TRadioButton(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TControl(Owner, Parent, std::move(Name)), radio_(new QRadioButton(ParentWidget()))
{
    SetWidget(radio_);
    // Qt's own exclusivity works by parent widget; it is turned off so that the group alone
    // decides.
    radio_->setAutoExclusive(false);
    if (Parent)
        Parent->RadioGroup()->addButton(radio_);
    QObject::connect(radio_, &QRadioButton::toggled, [this](bool checked) {
        // The sibling that loses its check also emits toggled, with false, and must not run its
        // handler.
        if (checked)
            Dispatch([this] {
                if (OnClick)
                    OnClick(this);
            });
    });
}

QString TRadioButton::Caption() const { return radio_->text(); }
void TRadioButton::SetCaption(const QString& caption)
{
    radio_->setText(caption);
    GrowToFitText();
}
bool TRadioButton::Checked() const { return radio_->isChecked(); }

void TRadioButton::SetChecked(bool checked)
{
    // Checking, or unchecking a button that is already unchecked, needs no change to the group.
    if (checked || !radio_->isChecked()) {
        radio_->setChecked(checked);
        return;
    }
    // An exclusive group refuses to uncheck its checked button.
    QButtonGroup* group = radio_->group();
    if (group)
        group->setExclusive(false);
    radio_->setChecked(false);
    if (group)
        group->setExclusive(true);
}

} // namespace tk
