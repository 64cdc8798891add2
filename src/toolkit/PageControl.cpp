/*
 * Pairs each sheet with the widget that is its tab page, and turns sheets into tab positions for a
 * QTabWidget. Indexes are looked up afresh through TabOf each time rather than stored, since
 * removing a tab shifts those after it.
 */
#include "toolkit/PageControl.h"

#include <algorithm>

#include <QTabWidget>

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
    for (const Page& page : pages_)
        if (page.widget == current)
            return page.sheet;
    return nullptr;
}

void TPageControl::SetActivePage(TTabSheet* page)
{
    const int index = TabOf(page);
    if (index >= 0)
        tabs_->setCurrentIndex(index);
}

void TPageControl::AddPage(TTabSheet* page, QWidget* widget, const QString& caption)
{
    pages_.push_back({page, widget});
    tabs_->addTab(widget, caption);
}

void TPageControl::RemovePage(TTabSheet* page)
{
    // Looked up before the erase, as TabOf searches pages_ and would then give -1, leaving the tab
    // in place.
    const int index = TabOf(page);
    std::erase_if(pages_, [page](const Page& kept) { return kept.sheet == page; });
    if (index >= 0)
        tabs_->removeTab(index);
}

void TPageControl::SetPageCaption(TTabSheet* page, const QString& caption)
{
    const int index = TabOf(page);
    if (index >= 0)
        tabs_->setTabText(index, caption);
}

int TPageControl::TabOf(const TTabSheet* page) const
{
    const auto kept = std::find_if(pages_.begin(), pages_.end(), [page](const Page& p) { return p.sheet == page; });
    // A widget Qt has already destroyed reads as null here, for which indexOf gives -1 too.
    return kept == pages_.end() ? -1 : tabs_->indexOf(kept->widget);
}

} // namespace tk
