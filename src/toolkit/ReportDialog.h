#pragma once
#include <QDialog>
#include <QString>

#include "toolkit/MessageBox.h"

class QPlainTextEdit;

namespace tk {

// The box at the end of a long piece of work: an icon, a few lines that
// sum it up, and, below them, a list that scrolls (one line per item that
// went wrong, say), with one "OK". Ctrl+C copies the box's whole text
// unless part of the list is selected, which it then copies.
class TReportDialog : public QDialog {
public:
    TReportDialog(TMsgIcon icon, const QString& title, const QString& summary, const QString& details, QWidget* parent);

    // The whole text: the summary, then the list.
    QString Text() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString summary_;
    QPlainTextEdit* details_ = nullptr;
};

} // namespace tk
