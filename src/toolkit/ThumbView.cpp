#include "toolkit/ThumbView.h"

#include <QAbstractScrollArea>

#include "toolkit/WinControl.h"

namespace tk {

TThumbView::TThumbView(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TControl(Owner, Parent, std::move(Name)), area_(new QAbstractScrollArea(ParentWidget()))
{
    SetWidget(area_);
}

} // namespace tk
