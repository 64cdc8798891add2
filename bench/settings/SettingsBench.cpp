// One start and close of the program (offscreen) with its settings file at
// the path given: the four windows are created, the settings restored, then
// "&Quitter" saves both windows' controls.
//   settings_bench <settings file>
#include <cstdio>

#include <QApplication>

#include "app/FenMain.h"
#include "app/Startup.h"
#include "system/ProgramFolders.h"
#include "toolkit/Application.h"
#include "toolkit/MessageBox.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: settings_bench <settings file>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    tk::SetMessagePresenter([](tk::TMsgIcon, const QString&, const QString&) {});
    sys::SetProgramFoldersForTesting(argv[1], {});
    tk::TApplication application;
    TFMain* const FMain = CreateProgramForms().main;
    FMain->Quitter1Click(FMain);
    return 0;
}
