/*
 * Puts a Qt plain text edit behind a list of lines; LinesOf and TextOf convert each way, and the
 * edit holds the sole copy.
 */
#include "toolkit/Memo.h"

#include <QPlainTextEdit>

#include "toolkit/TextLines.h"
#include "toolkit/WinControl.h"

namespace tk {

TMemo::TMemo(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TControl(Owner, Parent, std::move(Name)), edit_(new QPlainTextEdit(ParentWidget()))
{
    SetWidget(edit_);
}

QStringList TMemo::Lines() const { return LinesOf(edit_->toPlainText()); }
void TMemo::SetLines(const QStringList& lines) { edit_->setPlainText(TextOf(lines)); }

} // namespace tk
