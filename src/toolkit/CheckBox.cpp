/*
 * Wraps a QCheckBox, which itself holds the caption and the state, and passes each change of state
 * to OnClick through Dispatch.
 */
#include "toolkit/CheckBox.h"

#include <QCheckBox>

#include "toolkit/Dispatch.h"
#include "toolkit/WinControl.h"

namespace tk {

TCheckBox::TCheckBox(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TControl(Owner, Parent, std::move(Name)), box_(new QCheckBox(ParentWidget()))
{
    SetWidget(box_);
    QObject::connect(box_, &QCheckBox::toggled, [this](bool) {
        Dispatch([this] {
            if (OnClick)
                OnClick(this);
        });
    });
}

QString TCheckBox::Caption() const { return box_->text(); }
void TCheckBox::SetCaption(const QString& caption)
{
    box_->setText(caption);
    GrowToFitText();
}
bool TCheckBox::Checked() const { return box_->isChecked(); }
// Setting the state it already has emits no toggled signal, so OnClick does not run then.
void TCheckBox::SetChecked(bool checked) { box_->setChecked(checked); }

} // namespace tk
