#pragma once
#include <QString>

#include "toolkit/Control.h"

class QLabel;

namespace tk {

// A status bar with one panel that spans the whole bar.
class TStatusBar : public TControl {
public:
    TStatusBar(TComponent* Owner, TWinControl* Parent, std::string Name);

    QString PanelText() const;
    void SetPanelText(const QString& text);

private:
    QLabel* panel_;
};

} // namespace tk
