/*
 * Creates the four windows, links them and puts back their saved places before handing them over;
 * the start folder is left to a later call, which only queues its opening for the message loop.
 */
#include "app/Startup.h"

#include <QTimer>

#include "app/FenMain.h"
#include "app/FenPreview.h"
#include "app/OpenFolder.h"
#include "app/WindowPlaces.h"
#include "batch/FenStatus.h"
#include "config/FenConfig.h"
#include "toolkit/Application.h"
#include "toolkit/Dispatch.h"

TProgramWindows CreateProgramForms(const TProgramOptions& options)
{
    tk::TApplication* application = tk::Application();
    TProgramWindows windows;
    application->CreateForm(windows.main, options.capacity, options.converter);
    application->CreateForm(windows.config);
    application->CreateForm(windows.progress);
    application->CreateForm(windows.preview);
    windows.main->SetPeers(*windows.config, *windows.progress, *windows.preview);
    RestoreWindowPlaces(*windows.main, *windows.preview);
    return windows;
}

void OpenStartFolder(TFMain& main, const std::optional<std::string>& folder)
{
    if (!folder)
        return;
    // The path is copied because the caller's string may be gone when the timer fires, and the
    // widget as context drops the call if it is destroyed first.
    QTimer::singleShot(0, main.Widget(), [&main, path = *folder] {
        tk::Dispatch([&main, &path] { OpenFolderFromOutside(*main.JvDirectoryEdit1, path); });
    });
}
