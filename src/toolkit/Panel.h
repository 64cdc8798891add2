#pragma once
#include "toolkit/AlignContainer.h"
#include "toolkit/WinControl.h"

namespace tk {

enum class TBevelCut { None, Raised };

// A panel that holds other controls; raised unless its bevel is taken away.
class TPanel : public TWinControl {
public:
    TPanel(TComponent* Owner, TWinControl* Parent, std::string Name);
    QWidget* ClientWidget() const override { return frame_; }

    void SetBevelOuter(TBevelCut bevel);

private:
    AlignContainer* frame_;
};

} // namespace tk
