#include "app/Startup.h"

#include "app/FenMain.h"
#include "app/FenPreview.h"
#include "batch/FenStatus.h"
#include "config/FenConfig.h"
#include "toolkit/Application.h"

void CreateProgramForms()
{
    tk::TApplication* application = tk::Application();
    application->CreateForm(FMain);
    application->CreateForm(FConfig);
    application->CreateForm(FStatus);
    application->CreateForm(FPreview);
}
