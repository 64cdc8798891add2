#include "toolkit/Application.h"

#include <QApplication>
#include <QEventLoop>

#include "toolkit/Form.h"

namespace tk {

namespace {
TApplication* g_application = nullptr;
}

TApplication* Application() { return g_application; }

TApplication::TApplication() : TComponent(nullptr, "Application")
{
    g_application = this;
    // The main form's close ends the program, not the last visible window.
    QApplication::setQuitOnLastWindowClosed(false);
}

TApplication::~TApplication()
{
    forms_.clear();
    DestroyComponents();
    if (g_application == this)
        g_application = nullptr;
}

void TApplication::Register(TForm* form) { forms_.push_back(form); }

void TApplication::FinishCreate(TForm* form) { form->FinishCreate(); }

void TApplication::Run()
{
    if (terminated_)
        return;
    running_ = true;
    if (TForm* main = MainForm())
        main->Show();
    if (!terminated_)
        QApplication::exec();
    running_ = false;
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void TApplication::Terminate()
{
    terminated_ = true;
    // Ends the main loop and every local loop running inside it; a local
    // loop started after this returns at once.
    if (running_)
        QCoreApplication::exit(0);
}

} // namespace tk
