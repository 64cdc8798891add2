#pragma once
#include <QString>

#include "toolkit/Control.h"
#include "toolkit/Throttle.h"

class QLabel;

namespace tk {

// A status bar with one panel that spans the whole bar.
//
// The panel's text is current at once; what is drawn follows it at most
// every few tens of milliseconds, so that a scan that changes the count
// for every file does not spend its time drawing it.
class TStatusBar : public TControl {
public:
    TStatusBar(TComponent* Owner, TWinControl* Parent, std::string Name);

    QString PanelText() const { return text_; }
    void SetPanelText(const QString& text);

private:
    QLabel* panel_;
    QString text_;
    Throttle redraw_;
};

} // namespace tk
