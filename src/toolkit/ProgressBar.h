#pragma once
#include "toolkit/Control.h"

class QProgressBar;

namespace tk {

// A horizontal bar filled to Position out of Max (0 to 100 at first), with
// the percentage written on it.
class TProgressBar : public TControl {
public:
    TProgressBar(TComponent* Owner, TWinControl* Parent, std::string Name);

    int Max() const;
    // At least 1, so that an empty pass is not drawn as an endless one.
    void SetMax(int max);
    int Position() const;
    // Held within 0..Max.
    void SetPosition(int position);

private:
    QProgressBar* bar_;
};

} // namespace tk
