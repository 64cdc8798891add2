// Scans a folder tree through the real main window (offscreen) and prints
// how long the scan, select-all and "Suppr. Sélection" took, then the same
// removal of every other row of the list scanned again. During the scan, a
// timer of 1 ms measures the longest wait of a queued event: how late the
// window may repaint or hear a click.
//   scan_bench <root folder>
#include <algorithm>
#include <cstdio>

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QTimer>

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
    TFMain* const FMain = CreateProgramForms().main;
    FMain->Show();
    FMain->RadioButton2->SetChecked(true);

    QElapsedTimer sinceTick;
    qint64 longestWaitNs = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestWaitNs = std::max(longestWaitNs, sinceTick.nsecsElapsed());
        sinceTick.start();
    });
    tick.start(1);

    QElapsedTimer timer;
    timer.start();
    sinceTick.start();
    FMain->JvDirectoryEdit1->SetText(QString::fromLocal8Bit(argv[1]));
    const qint64 scanMs = timer.elapsed();
    tick.stop();
    const int rows = FMain->ListView1->Count();

    timer.restart();
    FMain->Button3->Click();
    const qint64 selectMs = timer.elapsed();
    timer.restart();
    FMain->Button5->Click();
    const qint64 removeMs = timer.elapsed();

    // The same list again, every other row selected: a selection of half as
    // many pieces as there are rows.
    FMain->RadioButton1->SetChecked(true);
    FMain->RadioButton2->SetChecked(true);
    // Selected at once: row by row, Qt's selection model would take time
    // in proportion to the square of the pieces.
    FMain->ListView1->ClearSelection(); // the view is told of every row first
    auto* view = static_cast<QAbstractItemView*>(FMain->ListView1->Widget());
    QItemSelection everyOther;
    for (int i = 0; i < FMain->ListView1->Count(); i += 2)
        everyOther.select(view->model()->index(i, 0), view->model()->index(i, 1));
    view->selectionModel()->select(everyOther, QItemSelectionModel::Select);
    timer.restart();
    FMain->Button5->Click();
    const qint64 removeEveryOtherMs = timer.elapsed();

    std::printf("rows %d  scan %lld ms  longest-wait %.1f ms  select-all %lld ms  remove-selection %lld ms  "
                "remove-every-other %lld ms  status \"%s\"\n",
                rows, static_cast<long long>(scanMs), static_cast<double>(longestWaitNs) / 1e6,
                static_cast<long long>(selectMs), static_cast<long long>(removeMs),
                static_cast<long long>(removeEveryOtherMs), FMain->StatusBar1->PanelText().toUtf8().constData());
    return 0;
}
