#include "toolkit/Label.h"

#include <QLabel>

#include "toolkit/WinControl.h"

namespace tk {

TLabel::TLabel(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TControl(Owner, Parent, std::move(Name)), label_(new QLabel(ParentWidget()))
{
    SetWidget(label_);
}

QString TLabel::Caption() const { return label_->text(); }
void TLabel::SetCaption(const QString& caption)
{
    label_->setText(caption);
    label_->adjustSize();
}

} // namespace tk
