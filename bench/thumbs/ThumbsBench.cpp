// Builds the thumbnail view of a folder of images through the real main
// window (offscreen) with the real converter, for bench/thumbs/run to time
// from outside. Prints the rows, the thumbnails and the bytes their pictures
// keep.
//   thumbs_bench scan|convert|build|show <image folder> <preview cache folder>
// "scan" stops after the scan; "convert" runs the same conversions as a
// build, on a pool of converters as the build does, without the view, so
// that what the view adds is "build" less "convert"; "show" builds on the
// real display and stays open there, for a look at the view.
#include <cstdio>
#include <string>

#include <QApplication>

#include "app/FenMain.h"
#include "app/PreviewCache.h"
#include "app/Startup.h"
#include "conversion/ArgumentString.h"
#include "conversion/ConverterLocation.h"
#include "conversion/ConverterPool.h"
#include "system/ProgramFolders.h"
#include "toolkit/Application.h"
#include "toolkit/MessageBox.h"

int main(int argc, char** argv)
{
    const std::string mode = argc == 4 ? argv[1] : "";
    if (mode != "scan" && mode != "convert" && mode != "build" && mode != "show") {
        std::fprintf(stderr, "usage: thumbs_bench scan|convert|build|show <image folder> <preview cache folder>\n");
        return 2;
    }
    if (mode != "show")
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    tk::SetMessagePresenter([](tk::TMsgIcon, const QString&, const QString&) {});
    sys::SetProgramFoldersForTesting(std::string(argv[3]) + "/bench.ini", std::string(argv[3]) + "/");
    tk::TApplication application;
    TFMain* const FMain = CreateProgramForms().main;
    FMain->Show();
    FMain->JvDirectoryEdit1->SetText(QString::fromLocal8Bit(argv[2]));
    if (mode == "convert") {
        const std::string cache = sys::PreviewCacheFolder();
        TConverterPool pool;
        for (int i = 0; i < FMain->ListView1->Count(); ++i) {
            const tk::TListRow& row = FMain->ListView1->Row(i);
            TConverterJob job;
            job.program = ConverterLocation();
            job.arguments = PreviewArgumentString(PreviewFileIn(cache, row), SourcePathOf(row), 100);
            job.writes = {PreviewFileIn(cache, row)};
            pool.Submit(std::move(job));
        }
        pool.WaitUntilIdle();
    }
    if (mode == "build" || mode == "show")
        FMain->RadioButton4->SetChecked(true);

    const tk::TThumbView& view = *FMain->JvThumbView1;
    qint64 pictureBytes = 0;
    for (int i = 0; i < view.Count(); ++i)
        pictureBytes += view.Picture(i).sizeInBytes();
    std::printf("rows %d  thumbnails %d  picture bytes %lld (%lld per thumbnail)\n", FMain->ListView1->Count(),
                view.Count(), static_cast<long long>(pictureBytes),
                static_cast<long long>(view.Count() ? pictureBytes / view.Count() : 0));
    std::fflush(stdout);
    if (mode == "show")
        application.Run();
    return 0;
}
