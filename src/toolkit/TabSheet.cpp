/*
 * Adds its page to the page control on construction and removes it on destruction; without a page
 * control it is a plain container.
 */
#include "toolkit/TabSheet.h"

#include "toolkit/PageControl.h"

namespace tk {

TTabSheet::TTabSheet(TComponent* Owner, TPageControl* PageControl, std::string Name)
    : TWinControl(Owner, PageControl, std::move(Name)),
      pageControl_(PageControl),
      page_(new AlignContainer(ParentWidget(), [this] { Resized(); }))
{
    SetWidget(page_);
    if (pageControl_)
        pageControl_->AddPage(this, page_, caption_);
}

TTabSheet::~TTabSheet()
{
    if (pageControl_)
        pageControl_->RemovePage(this);
}

void TTabSheet::SetCaption(const QString& caption)
{
    // Kept here too, so Caption works without a page control.
    caption_ = caption;
    if (pageControl_)
        pageControl_->SetPageCaption(this, caption);
}

} // namespace tk
