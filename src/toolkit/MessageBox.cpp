/*
 * Shows modal boxes through two replaceable functions, one for messages and one for questions,
 * each held in a static slot that starts out with the Qt version. Information and error boxes go
 * through ShowMessageBox to the message slot. The report box looks in that slot first: with Qt's
 * presenter there it opens its own dialog, otherwise it flattens its text into an ordinary
 * message. The Qt paths show nothing once the application has terminated.
 */
#include "toolkit/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "toolkit/Application.h"
#include "toolkit/ReportDialog.h"
#include "toolkit/TypingThroughBox.h"

namespace tk {

namespace {

void PresentWithQt(TMsgIcon icon, const QString& title, const QString& text)
{
    // Once the program is ending nothing waits for the user any more.
    if (Application() && Application()->Terminated())
        return;
    // Read before the box runs, because the box takes the focus once shown.
    QWidget* typingInto = QApplication::focusWidget();
    QMessageBox box(icon == TMsgIcon::Error ? QMessageBox::Critical : QMessageBox::Information, title, text,
                    QMessageBox::Ok, QApplication::activeWindow());
    new TypingThroughBox(&box, typingInto);
    box.exec();
}

bool AskWithQt(const QString& title, const QString& text)
{
    // An ending program gets the answer "Non", so the caller doesn't go ahead with what it asked
    // about.
    if (Application() && Application()->Terminated())
        return false;
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Oui"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Non"));
    // Enter pressed without thinking declines.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

TQuestionPresenter& QuestionPresenter()
{
    static TQuestionPresenter presenter = AskWithQt;
    return presenter;
}

TMessagePresenter& Presenter()
{
    static TMessagePresenter presenter = PresentWithQt;
    return presenter;
}

// No presenter has been swapped in: the boxes are Qt's.
bool PresentedWithQt()
{
    using Function = void (*)(TMsgIcon, const QString&, const QString&);
    // target() gives null when the slot holds something other than a plain function of this type,
    // such as a lambda, so both tests are needed.
    const Function* function = Presenter().target<Function>();
    return function && *function == PresentWithQt;
}

} // namespace

void ShowMessageBox(TMsgIcon icon, const QString& title, const QString& text)
{
    // Copied: the presenter may be swapped while its box is up.
    TMessagePresenter presenter = Presenter();
    presenter(icon, title, text);
}

void ShowInformationBox(const QString& text)
{
    ShowMessageBox(TMsgIcon::Information, QStringLiteral("Information"), text);
}

void ShowErrorBox(const QString& text) { ShowMessageBox(TMsgIcon::Error, QStringLiteral("Erreur"), text); }

void ShowReportBox(bool failed, const QString& summary, const QString& details)
{
    const TMsgIcon icon = failed ? TMsgIcon::Error : TMsgIcon::Information;
    const QString title = failed ? QStringLiteral("Erreur") : QStringLiteral("Information");
    if (!PresentedWithQt()) {
        // Summary "Done" with details "a" becomes "Done\na"; without details no trailing line
        // break is added.
        ShowMessageBox(icon, title, details.isEmpty() ? summary : summary + QStringLiteral("\n") + details);
        return;
    }
    if (Application() && Application()->Terminated())
        return;
    TReportDialog box(icon, title, summary, details, QApplication::activeWindow());
    box.exec();
}

TMessagePresenter SetMessagePresenter(TMessagePresenter presenter)
{
    TMessagePresenter previous = std::move(Presenter());
    // An empty presenter puts Qt's back, so the slot is never left empty and can be called
    // unchecked.
    Presenter() = presenter ? std::move(presenter) : TMessagePresenter(PresentWithQt);
    return previous;
}

bool AskYesNo(const QString& text)
{
    TQuestionPresenter presenter = QuestionPresenter();
    return presenter(QStringLiteral("Confirmation"), text);
}

TQuestionPresenter SetQuestionPresenter(TQuestionPresenter presenter)
{
    TQuestionPresenter previous = std::move(QuestionPresenter());
    QuestionPresenter() = presenter ? std::move(presenter) : TQuestionPresenter(AskWithQt);
    return previous;
}

} // namespace tk
