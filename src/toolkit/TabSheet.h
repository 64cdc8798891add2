#pragma once
#include <QString>

#include "toolkit/AlignContainer.h"
#include "toolkit/WinControl.h"

namespace tk {

class TPageControl;

// One page of a TPageControl, with the caption of its tab. Child bounds are
// relative to the page's top-left corner, below the tabs.
class TTabSheet : public TWinControl {
public:
    TTabSheet(TComponent* Owner, TPageControl* PageControl, std::string Name);
    ~TTabSheet() override;
    QWidget* ClientWidget() const override { return page_; }

    TPageControl* PageControl() const { return pageControl_; }
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);

private:
    TPageControl* pageControl_;
    AlignContainer* page_;
    QString caption_;
};

} // namespace tk
