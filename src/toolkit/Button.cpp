/*
 * Wraps a QPushButton and turns its clicked signal, whether from the user or from Click(), into
 * the form's modal result and then OnClick, both inside one Dispatch call.
 */
#include "toolkit/Button.h"

#include <QPushButton>

#include "toolkit/Dispatch.h"
#include "toolkit/Form.h"
#include "toolkit/WinControl.h"

namespace tk {

TButton::TButton(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TControl(Owner, Parent, std::move(Name)), button_(new QPushButton(ParentWidget()))
{
    SetWidget(button_);
    QObject::connect(button_, &QPushButton::clicked, [this] {
        Dispatch([this] {
            if (ModalResult != mrNone)
                if (TForm* form = ParentForm())
                    form->SetModalResult(ModalResult);
            if (OnClick)
                OnClick(this);
        });
    });
}

QString TButton::Caption() const { return button_->text(); }
void TButton::SetCaption(const QString& caption)
{
    // The new text may be wider than the bounds set earlier, so the fit is checked again.
    button_->setText(caption);
    GrowToFitText();
}
// Qt ignores this on a disabled button.
void TButton::Click() { button_->click(); }

void TButton::SetDefault(bool isDefault)
{
    default_ = isDefault;
    button_->setDefault(isDefault);
}

} // namespace tk
