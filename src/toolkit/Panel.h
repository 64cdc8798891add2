#pragma once
#include "toolkit/AlignContainer.h"
#include "toolkit/WinControl.h"

namespace tk {

// A raised panel that holds other controls.
class TPanel : public TWinControl {
public:
    TPanel(TComponent* Owner, TWinControl* Parent, std::string Name);
    QWidget* ClientWidget() const override { return frame_; }

private:
    AlignContainer* frame_;
};

} // namespace tk
