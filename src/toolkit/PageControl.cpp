#include "toolkit/PageControl.h"

#include <algorithm>

#include <QTabWidget>

#include "toolkit/TabSheet.h"

namespace tk {

TPageControl::TPageControl(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TWinControl(Owner, Parent, std::move(Name)), tabs_(new QTabWidget(ParentWidget()))
{
    SetWidget(tabs_);
}

QWidget* TPageControl::ClientWidget() const { return tabs_; }

TTabSheet* TPageControl::ActivePage() const
{
    QWidget* current = tabs_->currentWidget();
    for (TTabSheet* page : pages_)
        if (page->Widget() == current)
            return page;
    return nullptr;
}

void TPageControl::SetActivePage(TTabSheet* page)
{
    if (page && page->PageControl() == this)
        tabs_->setCurrentWidget(page->Widget());
}

void TPageControl::AddPage(TTabSheet* page)
{
    pages_.push_back(page);
    tabs_->addTab(page->Widget(), page->Caption());
}

void TPageControl::RemovePage(TTabSheet* page)
{
    pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
    const int index = tabs_->indexOf(page->Widget());
    if (index >= 0)
        tabs_->removeTab(index);
}

void TPageControl::SetPageCaption(TTabSheet* page, const QString& caption)
{
    const int index = tabs_->indexOf(page->Widget());
    if (index >= 0)
        tabs_->setTabText(index, caption);
}

} // namespace tk
