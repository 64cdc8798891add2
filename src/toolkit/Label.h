#pragma once
#include <QColor>
#include <QString>

#include "toolkit/Control.h"

class QLabel;

namespace tk {

class TLabel : public TControl {
public:
    TLabel(TComponent* Owner, TWinControl* Parent, std::string Name);

    QString Caption() const;
    void SetCaption(const QString& caption);
    void SetFontBold(bool bold);
    QColor FontColor() const;
    void SetFontColor(const QColor& color);

private:
    QLabel* label_;
};

// The system's colour for text in windows.
QColor WindowTextColor();

} // namespace tk
