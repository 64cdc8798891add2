#pragma once
#include <QString>

#include "toolkit/Control.h"

class QLabel;

namespace tk {

class TLabel : public TControl {
public:
    TLabel(TComponent* Owner, TWinControl* Parent, std::string Name);

    QString Caption() const;
    void SetCaption(const QString& caption);

private:
    QLabel* label_;
};

} // namespace tk
