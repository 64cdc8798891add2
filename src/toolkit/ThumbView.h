#pragma once
#include "toolkit/Control.h"

class QAbstractScrollArea;

namespace tk {

// A scrolling view of picture cells laid out in rows.
// A shell: an empty scrolling area; the cells come later.
class TThumbView : public TControl {
public:
    TThumbView(TComponent* Owner, TWinControl* Parent, std::string Name);

private:
    QAbstractScrollArea* area_;
};

} // namespace tk
