#include "toolkit/Panel.h"

namespace tk {

TPanel::TPanel(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TWinControl(Owner, Parent, std::move(Name)), frame_(new AlignContainer(ParentWidget(), [this] { Realign(); }))
{
    frame_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame_->setLineWidth(1);
    SetWidget(frame_);
}

} // namespace tk
