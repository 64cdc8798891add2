// Runs "Traiter" through the real main window (offscreen) over a folder and
// all its sub-folders ("Tous les sous-répertoires"), with the settings a
// first start gives otherwise (no settings file), and prints what
// the run took: its wall time and this program's own processor time, which
// leaves out the converters it starts, and how the main thread spent the
// run. Timed and compared from outside
// (bench/run/run).
//   run_bench <folder> <converter> default|1024|thumbs [pause <images> <hold ms> | hidden]
// default: the first-start job; 1024: the same with pass 1 at 1024 pixels;
// thumbs: pass 2 alone. With "pause", "Pause" is clicked on the progress
// window once pass 1 has done <images> images, and "Reprendre" <hold ms>
// later; the moments of both clicks are printed (CLOCK_REALTIME and
// CLOCK_BOOTTIME, in seconds) so that the converters' own start times can
// be set against them. With "hidden", the progress window is hidden as soon
// as it shows, so that its repaints after each image cost nothing: the
// difference to the run as it is tells what they cost.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include <QApplication>
#include <QTimer>

#include "app/FenMain.h"
#include "app/Startup.h"
#include "batch/FenStatus.h"
#include "common/BenchSupport.h"
#include "config/FenConfig.h"
#include "system/ProgramFolders.h"
#include "toolkit/Application.h"
#include "toolkit/Button.h"
#include "toolkit/MessageBox.h"
#include "toolkit/RadioButton.h"

namespace {

double Clock(clockid_t clock)
{
    timespec now{};
    ::clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The calling thread's time on a processor and its time waiting in the
// run queue for one, in seconds (/proc/thread-self/schedstat); what is left
// of the wall time it spent blocked (a flush, a wait for a child).
struct ThreadTimes {
    double onCpu = 0, waitingForCpu = 0;
};

ThreadTimes ThisThreadTimes()
{
    ThreadTimes times;
    if (std::FILE* stat = std::fopen("/proc/thread-self/schedstat", "r")) {
        unsigned long long on = 0, waiting = 0;
        if (std::fscanf(stat, "%llu %llu", &on, &waiting) == 2)
            times = {double(on) / 1e9, double(waiting) / 1e9};
        std::fclose(stat);
    }
    return times;
}

// Clicks "Pause" once pass 1 has done enough images, and "Reprendre" a
// while later. It ticks every 2 ms meanwhile: the longest gap between two
// ticks is the longest a click of the user would have waited for the event
// loop.
class PauseClicker {
public:
    PauseClicker(TFStatus& progress, int afterImages, int holdMs)
        : progress_(progress), afterImages_(afterImages), holdMs_(holdMs)
    {
        QObject::connect(&ticks_, &QTimer::timeout, [this] { Tick(); });
        ticks_.start(2);
    }

    void Print() const
    {
        std::printf("pause %.6f %.6f resume %.6f %.6f longest-tick-gap-ms %.1f\n", pausedReal_, pausedBoot_,
                    resumedReal_, resumedBoot_, 1000 * longestGap_);
    }

private:
    void Tick()
    {
        const double now = Clock(CLOCK_MONOTONIC);
        if (lastTick_ > 0)
            longestGap_ = std::max(longestGap_, now - lastTick_);
        lastTick_ = now;
        if (pausedReal_ == 0 && progress_.Processed() >= afterImages_ && progress_.Visible()) {
            pausedReal_ = Clock(CLOCK_REALTIME);
            pausedBoot_ = Clock(CLOCK_BOOTTIME);
            progress_.Button2->Click();
        } else if (pausedReal_ > 0 && resumedReal_ == 0 && Clock(CLOCK_REALTIME) - pausedReal_ >= holdMs_ / 1000.0) {
            resumedReal_ = Clock(CLOCK_REALTIME);
            resumedBoot_ = Clock(CLOCK_BOOTTIME);
            progress_.Button2->Click();
        }
    }

    TFStatus& progress_;
    const int afterImages_;
    const int holdMs_;
    QTimer ticks_;
    double lastTick_ = 0, longestGap_ = 0;
    double pausedReal_ = 0, pausedBoot_ = 0, resumedReal_ = 0, resumedBoot_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    const bool pause = argc == 7 && std::strcmp(argv[4], "pause") == 0;
    const bool hidden = argc == 5 && std::strcmp(argv[4], "hidden") == 0;
    const std::string job = argc >= 4 ? argv[3] : "";
    if ((argc != 4 && !pause && !hidden) || (job != "default" && job != "1024" && job != "thumbs")) {
        std::fprintf(stderr,
                     "usage: run_bench <folder> <converter> default|1024|thumbs [pause <images> <hold ms> | hidden]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    // No settings file: every setting is the one of a first start.
    const std::string nowhere = "/nonexistent/tavelune-run-bench/";
    sys::SetProgramFoldersForTesting(nowhere + "settings.ini", nowhere + "previews/");
    int errors = 0;
    bench::CountErrorBoxes(errors);
    tk::TApplication application;
    const TProgramWindows windows = CreateProgramForms({.converter = argv[2]});
    TFMain* const FMain = windows.main;
    TFConfig* const FConfig = windows.config;
    TFStatus* const FStatus = windows.progress;
    FMain->Show();
    if (job == "1024")
        FConfig->SpinEdit2->SetText(QStringLiteral("1024"));
    if (job == "thumbs")
        FConfig->CheckBox3->SetChecked(false);
    // Every photo of the folder's tree, those of its sub-folders included.
    FMain->RadioButton2->SetChecked(true);
    FMain->JvDirectoryEdit1->SetText(QString::fromLocal8Bit(argv[1]));

    std::unique_ptr<PauseClicker> clicker;
    if (pause)
        clicker = std::make_unique<PauseClicker>(*FStatus, std::stoi(argv[5]), std::stoi(argv[6]));
    QTimer hider;
    if (hidden) {
        QObject::connect(&hider, &QTimer::timeout, [&hider, FStatus] {
            if (FStatus->Visible()) {
                FStatus->Hide();
                hider.stop();
            }
        });
        hider.start(0);
    }
    const double wallStart = Clock(CLOCK_MONOTONIC);
    const double cpuStart = bench::OwnCpuSeconds();
    const ThreadTimes mainStart = ThisThreadTimes();
    FMain->Button1->Click();
    const double cpu = bench::OwnCpuSeconds() - cpuStart;
    const double wall = Clock(CLOCK_MONOTONIC) - wallStart;
    const ThreadTimes mainEnd = ThisThreadTimes();
    const double onCpu = mainEnd.onCpu - mainStart.onCpu;
    const double waiting = mainEnd.waitingForCpu - mainStart.waitingForCpu;
    std::printf("wall %.3f cpu %.3f errors %d main-thread-on-cpu %.3f waiting-for-cpu %.3f blocked %.3f\n", wall, cpu,
                errors, onCpu, waiting, wall - onCpu - waiting);
    if (clicker)
        clicker->Print();
    return errors == 0 ? 0 : 1;
}
