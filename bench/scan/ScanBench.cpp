// Scans a folder tree through the real main window (offscreen) and prints
// how long the scan, select-all and "Suppr. Sélection" took.
//   scan_bench <root folder>
#include <cstdio>

#include <QApplication>
#include <QElapsedTimer>

#include "app/FenMain.h"
#include "app/Startup.h"
#include "toolkit/Application.h"
#include "toolkit/MessageBox.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: scan_bench <root folder>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    tk::SetMessagePresenter([](tk::TMsgIcon, const QString&, const QString&) {});
    tk::TApplication application;
    CreateProgramForms();
    FMain->Show();
    FMain->RadioButton2->SetChecked(true);

    QElapsedTimer timer;
    timer.start();
    FMain->JvDirectoryEdit1->SetText(QString::fromLocal8Bit(argv[1]));
    const qint64 scanMs = timer.elapsed();
    const int rows = FMain->ListView1->Count();

    timer.restart();
    FMain->Button3->Click();
    const qint64 selectMs = timer.elapsed();
    timer.restart();
    FMain->Button5->Click();
    const qint64 removeMs = timer.elapsed();

    // The same list again, every other row selected: a selection of as many
    // pieces as it has rows.
    FMain->RadioButton1->SetChecked(true);
    FMain->RadioButton2->SetChecked(true);
    for (int i = 0; i < FMain->ListView1->Count(); i += 2)
        FMain->ListView1->SetSelected(i, true);
    timer.restart();
    FMain->Button5->Click();
    const qint64 removeEveryOtherMs = timer.elapsed();

    std::printf("rows %d  scan %lld ms  select-all %lld ms  remove-selection %lld ms  remove-every-other %lld ms  "
                "status \"%s\"\n",
                rows, static_cast<long long>(scanMs), static_cast<long long>(selectMs),
                static_cast<long long>(removeMs), static_cast<long long>(removeEveryOtherMs),
                FMain->StatusBar1->PanelText().toUtf8().constData());
    return 0;
}
