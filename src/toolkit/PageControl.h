#pragma once
#include <vector>

#include <QPointer>

#include "toolkit/WinControl.h"

class QTabWidget;

namespace tk {

class TTabSheet;

// A tab control: one page (TTabSheet) shown at a time, chosen by its tab.
// Sheets are added in creation order.
class TPageControl : public TWinControl {
public:
    TPageControl(TComponent* Owner, TWinControl* Parent, std::string Name);
    QWidget* ClientWidget() const override;

    int PageCount() const { return static_cast<int>(pages_.size()); }
    TTabSheet* Pages(int index) const { return pages_[index].sheet; }
    TTabSheet* ActivePage() const;
    // Shows the page when it is one of this control's; otherwise nothing.
    void SetActivePage(TTabSheet* page);

private:
    // A sheet adds itself, with the widget that is its page, and takes
    // itself away when it goes.
    friend class TTabSheet;
    void AddPage(TTabSheet* page, QWidget* widget, const QString& caption);
    void RemovePage(TTabSheet* page);
    void SetPageCaption(TTabSheet* page, const QString& caption);

    struct Page {
        TTabSheet* sheet;
        QPointer<QWidget> widget; // empty once Qt has destroyed it
    };
    // The index of the sheet's tab, -1 when it is not one of this control's.
    int TabOf(const TTabSheet* page) const;

    QTabWidget* tabs_;
    std::vector<Page> pages_;
};

} // namespace tk
