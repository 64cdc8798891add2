/*
 * Builds a panel whose frame is also the client widget for its child controls, with a one-pixel
 * line drawn only while the bevel is raised.
 */
#include "toolkit/Panel.h"

namespace tk {

TPanel::TPanel(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TWinControl(Owner, Parent, std::move(Name)), frame_(new AlignContainer(ParentWidget(), [this] { Resized(); }))
{
    SetBevelOuter(TBevelCut::Raised);
    frame_->setLineWidth(1);
    SetWidget(frame_);
}

void TPanel::SetBevelOuter(TBevelCut bevel)
{
    frame_->setFrameStyle(bevel == TBevelCut::Raised ? QFrame::Panel | QFrame::Raised : QFrame::NoFrame);
}

} // namespace tk
