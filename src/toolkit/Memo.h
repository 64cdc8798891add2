#pragma once
#include <QStringList>

#include "toolkit/Control.h"

class QPlainTextEdit;

namespace tk {

// A multi-line plain text edit, seen as its lines.
class TMemo : public TControl {
public:
    TMemo(TComponent* Owner, TWinControl* Parent, std::string Name);

    QStringList Lines() const;
    void SetLines(const QStringList& lines);

private:
    QPlainTextEdit* edit_;
};

} // namespace tk
