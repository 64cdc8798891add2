/*
 * Answers help, version and refused command lines on standard output or error before any Qt object
 * exists. Otherwise it sets up Qt, creates the forms, opens the start folder in the main one and
 * runs the application. A refused command line returns 2, the other returns here give 0.
 */
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QIcon>

#include "app/CommandLine.h"
#include "app/Startup.h"
#include "system/AddressLimit.h"
#include "toolkit/Application.h"
#include "toolkit/NoDisplayExit.h"
#include "toolkit/QtTexts.h"
#include "toolkit/TerminateSignal.h"

int main(int argc, char** argv)
{
    sys::FitThreadsUnderAddressLimit();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // Help, version and a refused command line need no display.
    const TCommandLine command = ReadCommandLine(arguments);
    switch (command.request) {
    case TCommandLine::TRequest::Help:
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    case TCommandLine::TRequest::Version:
        std::fputs(VersionText().c_str(), stdout);
        return 0;
    case TCommandLine::TRequest::Refused:
        std::fprintf(stderr, "%s\n", command.error.c_str());
        return 2;
    default:
        break;
    }

    // QApplication keeps a reference to this count, so it must live as long as qt does.
    int qtArgc = ArgumentsForQt(argc, argv);
    // Spans the QApplication constructor alone: the optional lets it be destroyed while qt lives
    // on.
    std::optional<tk::TNoDisplayExit> noDisplay(std::in_place, NoDisplayLine);
    QApplication qt(qtArgc, argv);
    noDisplay.reset();

    // The window's class (WM_CLASS "Tavelune") and the desktop entry's
    // name tie the windows to the menu entry and its icon.
    QApplication::setApplicationName(QStringLiteral("Tavelune"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tavelune"));
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/tavelune-48.png"));
    icon.addFile(QStringLiteral(":/icons/tavelune-256.png"));
    QApplication::setWindowIcon(icon);
    tk::LoadFrenchQtTexts();

    // Declared after qt, so destroyed before it.
    tk::TApplication application;
    tk::CloseMainFormOnTerminate();
    const TProgramWindows windows = CreateProgramForms();
    OpenStartFolder(*windows.main, command.folder);
    application.Run();
    return 0;
}
