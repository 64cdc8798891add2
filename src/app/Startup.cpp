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

void CreateProgramForms()
{
    tk::TApplication* application = tk::Application();
    application->CreateForm(FMain);
    application->CreateForm(FConfig);
    application->CreateForm(FStatus);
    application->CreateForm(FPreview);
    RestoreWindowPlaces(*FMain, *FPreview);
}

void OpenStartFolder(const std::optional<std::string>& folder)
{
    if (!folder)
        return;
    QTimer::singleShot(0, FMain->Widget(), [path = *folder] {
        tk::Dispatch([&path] { OpenFolderFromOutside(*FMain->JvDirectoryEdit1, path); });
    });
}
