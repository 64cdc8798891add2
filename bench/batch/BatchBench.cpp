// Lists a folder through the real main window (offscreen) and, unless told
// not to, runs "Traiter" over it: pass 1 only, JPEG, no backup copies (or,
// with "backup", an "Original_" backup of each image first), so that timing
// this program with and without the run gives what the run costs per image.
// With "photos", both passes as a photographer runs them: 1024 px JPEG q80
// with backups, then 150 px palette PNG thumbnails; timed once on a fresh
// folder, then again over the folder it has done. With "restore", the
// originals of the listed photos taken back (« Restaurer les originaux »).
// The boxes "Ne pas agrandir les petites images", "Retirer la position GPS"
// and "Garder la date des photos" are all unticked, or with "choices" all
// ticked. Timed from outside (bench/batch/run, hyperfine).
//   batch_bench <folder> <converter> run|backup|photos|restore|list [choices]
#include <cstdio>
#include <cstring>

#include <QApplication>

#include "app/FenMain.h"
#include "app/Startup.h"
#include "common/BenchSupport.h"
#include "config/FenConfig.h"
#include "toolkit/Application.h"
#include "toolkit/MessageBox.h"

int main(int argc, char** argv)
{
    const bool known = argc == 4 || (argc == 5 && std::strcmp(argv[4], "choices") == 0);
    const bool run = known && std::strcmp(argv[3], "run") == 0;
    const bool backup = known && std::strcmp(argv[3], "backup") == 0;
    const bool photos = known && std::strcmp(argv[3], "photos") == 0;
    const bool restore = known && std::strcmp(argv[3], "restore") == 0;
    const bool choices = argc == 5;
    if (!known || (!run && !backup && !photos && !restore && std::strcmp(argv[3], "list") != 0)) {
        std::fprintf(stderr, "usage: batch_bench <folder> <converter> run|backup|photos|restore|list [choices]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    int errors = 0;
    bench::CountErrorBoxes(errors);
    tk::TApplication application;
    const TProgramWindows windows = CreateProgramForms({.converter = argv[2]});
    TFMain* const FMain = windows.main;
    TFConfig* const FConfig = windows.config;
    FMain->Show();
    FConfig->CheckBox3->SetChecked(true);
    FConfig->CheckBox2->SetChecked(photos);
    FConfig->CheckBox4->SetChecked(!backup && !photos);
    FConfig->EditOriginal->SetText(QStringLiteral("Original_"));
    FConfig->RadioButtonJPEG->SetChecked(true);
    FConfig->SpinEdit2->SetText(photos ? QStringLiteral("1024") : QStringLiteral("64"));
    FConfig->SpinEdit3->SetText(QStringLiteral("80"));
    FConfig->Edit1->SetText(QStringLiteral("TN-"));
    FConfig->SpinEdit1->SetText(QStringLiteral("150"));
    FConfig->RadioButton2->SetChecked(true);
    FConfig->ComboBox2->SetText(QStringLiteral("256"));
    FConfig->SpinEdit6->SetText(QStringLiteral("9"));
    for (tk::TCheckBox* box : {FConfig->CheckBox5, FConfig->CheckBox6, FConfig->CheckBox7})
        box->SetChecked(choices);

    FMain->JvDirectoryEdit1->SetText(QString::fromLocal8Bit(argv[1]));
    if (run || backup || photos)
        FMain->Button1->Click();
    if (restore)
        FMain->Restaurer1->Click();
    return errors == 0 ? 0 : 1;
}
