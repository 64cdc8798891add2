#pragma once
#include "toolkit/Control.h"

namespace tk {

enum class TBevelShape { Frame, TopLine };

// A sunken frame or a single sunken line along the top, for grouping.
class TBevel : public TControl {
public:
    TBevel(TComponent* Owner, TWinControl* Parent, std::string Name);
    void SetShape(TBevelShape shape);
    TBevelShape Shape() const;
};

} // namespace tk
