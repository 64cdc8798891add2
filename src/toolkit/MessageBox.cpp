#include "toolkit/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

#include "toolkit/Application.h"

namespace tk {

namespace {

void PresentWithQt(TMsgIcon icon, const QString& title, const QString& text)
{
    // Once the program is ending nothing waits for the user any more.
    if (Application() && Application()->Terminated())
        return;
    QMessageBox box(icon == TMsgIcon::Error ? QMessageBox::Critical : QMessageBox::Information, title, text,
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

TMessagePresenter& Presenter()
{
    static TMessagePresenter presenter = PresentWithQt;
    return presenter;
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

TMessagePresenter SetMessagePresenter(TMessagePresenter presenter)
{
    TMessagePresenter previous = std::move(Presenter());
    Presenter() = presenter ? std::move(presenter) : TMessagePresenter(PresentWithQt);
    return previous;
}

} // namespace tk
