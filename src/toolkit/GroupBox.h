#pragma once
#include <QString>

#include "toolkit/AlignContainer.h"
#include "toolkit/WinControl.h"

namespace tk {

// A framed, captioned container. Child bounds are relative to its top-left
// corner, caption included.
class TGroupBox : public TWinControl {
public:
    TGroupBox(TComponent* Owner, TWinControl* Parent, std::string Name);
    QWidget* ClientWidget() const override { return box_; }

    QString Caption() const;
    void SetCaption(const QString& caption);

private:
    AlignGroupBox* box_;
};

} // namespace tk
