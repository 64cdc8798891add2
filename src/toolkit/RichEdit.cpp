/*
 * Presents a rich text edit as a list of plain lines: reading drops the formatting, and writing
 * replaces the whole document and clears its undo history.
 */
#include "toolkit/RichEdit.h"

#include <QTextEdit>

#include "toolkit/TextLines.h"
#include "toolkit/WinControl.h"

namespace tk {

TRichEdit::TRichEdit(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TControl(Owner, Parent, std::move(Name)), edit_(new QTextEdit(ParentWidget()))
{
    SetWidget(edit_);
    edit_->setAcceptRichText(true);
}

QStringList TRichEdit::Lines() const { return LinesOf(edit_->toPlainText()); }
void TRichEdit::SetLines(const QStringList& lines) { edit_->setPlainText(TextOf(lines)); }

} // namespace tk
