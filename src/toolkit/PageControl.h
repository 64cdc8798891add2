#pragma once
#include <vector>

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
    TTabSheet* Pages(int index) const { return pages_[index]; }
    TTabSheet* ActivePage() const;
    void SetActivePage(TTabSheet* page);

private:
    friend class TTabSheet;
    void AddPage(TTabSheet* page);
    void RemovePage(TTabSheet* page);
    void SetPageCaption(TTabSheet* page, const QString& caption);

    QTabWidget* tabs_;
    std::vector<TTabSheet*> pages_;
};

} // namespace tk
