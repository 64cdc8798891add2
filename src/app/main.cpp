#include <string>
#include <vector>

#include <QApplication>
#include <QIcon>

#include "app/Startup.h"
#include "toolkit/Application.h"
#include "toolkit/QtTexts.h"
#include "toolkit/TerminateSignal.h"

int main(int argc, char** argv)
{
    QApplication qt(argc, argv);
    // The window's class (WM_CLASS "Tavelune") and the desktop entry's
    // name tie the windows to the menu entry and its icon.
    QApplication::setApplicationName(QStringLiteral("Tavelune"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tavelune"));
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/tavelune-48.png"));
    icon.addFile(QStringLiteral(":/icons/tavelune-256.png"));
    QApplication::setWindowIcon(icon);
    tk::LoadFrenchQtTexts();

    tk::TApplication application;
    tk::CloseMainFormOnTerminate();
    CreateProgramForms();
    // Qt has taken its own options out of argv by now.
    OpenStartFolder(std::vector<std::string>(argv + 1, argv + argc));
    application.Run();
    return 0;
}
