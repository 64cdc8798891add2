#pragma once
#include <QStringList>

#include "toolkit/Control.h"

class QTextEdit;

namespace tk {

// A rich text edit (its own kind, not a memo), seen as the lines of its
// plain text.
class TRichEdit : public TControl {
public:
    TRichEdit(TComponent* Owner, TWinControl* Parent, std::string Name);

    QStringList Lines() const;
    void SetLines(const QStringList& lines);

private:
    QTextEdit* edit_;
};

} // namespace tk
