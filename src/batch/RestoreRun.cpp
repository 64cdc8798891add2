/*
 * Restores the listed images one after another, with the progress window shown in place of the
 * main one. Each row's folder is reached through a TRowHold, RestoreImage does the work, and the
 * outcome goes into a Tally; a failed row does not stop the rest. The window lives on messages
 * handled between images, or on a nested event loop during a pause, so its buttons take effect
 * between two rows. At the end the last folder is flushed, the windows change back and the tally
 * is reported.
 */
#include "batch/RestoreRun.h"

#include <fcntl.h>

#include <chrono>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStringList>

#include "batch/DurationText.h"
#include "batch/FenStatus.h"
#include "batch/RestoreImage.h"
#include "batch/RowHold.h"
#include "batch/RunGate.h"
#include "batch/RunRoot.h"
#include "system/Descriptor.h"
#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/MessageBox.h"

namespace {

using Outcome = TRestoreResult::Outcome;

constexpr qint64 kPumpEveryMs = 20;

// "Annuler", or the program is ending.
bool Stopping(const TFStatus& progress)
{
    const tk::TApplication* application = tk::Application();
    return progress.CancelRequested() || (application && application->Terminated());
}

// Waits, the window alive, while "Pause" holds; "Reprendre" or "Annuler"
// end the wait.
void WaitWhilePaused(TFStatus& progress)
{
    // Both flags are read again after each wake-up, since either button ends the inner loop.
    while (progress.PauseRequested() && !Stopping(progress)) {
        QEventLoop loop;
        progress.OnPauseChanged = [&loop](bool) { loop.quit(); };
        progress.OnCancel = [&loop] { loop.quit(); };
        loop.exec();
        // The callbacks refer to this turn's loop, so they must go before it is destroyed.
        progress.OnPauseChanged = nullptr;
        progress.OnCancel = nullptr;
    }
}

struct Tally {
    int restored = 0;
    int noBackup = 0;
    int notConverted = 0;
    QStringList failures;
};

void Report(const Tally& tally, std::chrono::steady_clock::duration duration, bool completed)
{
    // A cancelled run is reported only if some image failed.
    if (!completed && tally.failures.isEmpty())
        return;
    QStringList summary;
    summary << (completed ? QStringLiteral("Restauration terminée en %1.")
                          : QStringLiteral("Restauration annulée après %1."))
                   .arg(DurationText(duration));
    summary << QStringLiteral("%1 image(s) restaurée(s)").arg(tally.restored);
    if (tally.noBackup > 0)
        summary << QStringLiteral("%1 image(s) converties sans copie de l'original (« Supprimer l'original ») : rien "
                                  "à restaurer")
                       .arg(tally.noBackup);
    if (tally.notConverted > 0)
        summary << QStringLiteral("%1 image(s) que Tavelune n'a pas converties : laissées telles quelles")
                       .arg(tally.notConverted);
    if (!tally.failures.isEmpty())
        summary << QStringLiteral("%1 image(s) en échec :").arg(tally.failures.size());
    tk::ShowReportBox(!tally.failures.isEmpty(), summary.join(QStringLiteral("\n")),
                      tally.failures.join(QStringLiteral("\n")));
}

} // namespace

void RestoreOriginals(std::vector<TBatchRow> rows, const std::string& root, const TRunSettings& settings,
                      TRunGate& gate, tk::TForm& mainWindow, TFStatus& progress,
                      const std::function<void()>& disableCommands)
{
    if (!gate.NoneUnderWay())
        return;
    const std::string& backupPrefix = settings.backupPrefix;
    // An empty prefix would make the backup's name the image's own, and a "/" would lead the name
    // into another folder.
    if (backupPrefix.empty() || backupPrefix.find('/') != std::string::npos) {
        tk::ShowErrorBox(QStringLiteral("Restauration impossible !\nLe « Préfixe pour l'original » de la fenêtre de "
                                        "configuration doit être celui des copies, sans « / »."));
        return;
    }
    const std::string& thumbnailPrefix = settings.thumbnailPrefix;
    // A named object, so it lasts until the function returns, through the event handling below and
    // the report.
    const TRunGate::Hold underWay(gate);
    const auto started = std::chrono::steady_clock::now();
    disableCommands();
    mainWindow.Hide();
    progress.BeginRun();
    progress.Show();
    const int total = static_cast<int>(rows.size());
    progress.BeginPass(TPass::Restore, total);

    const TRunRoot rootFolder(root);
    Tally tally;
    int done = 0;
    // The folder of the images restored last, flushed once they are done.
    std::string folderName;
    sys::Descriptor folder;
    const auto flushFolder = [&folder] {
        if (folder.fd() >= 0)
            FlushRestoredFolder(folder.fd());
        folder = sys::Descriptor();
    };
    QElapsedTimer sincePumped;
    sincePumped.start();
    for (const TBatchRow& row : rows) {
        WaitWhilePaused(progress);
        // Tested after the wait, because "Annuler" also ends a pause.
        if (Stopping(progress))
            break;
        TRowHold hold;
        TRestoreResult result;
        if (std::string fault = hold.Reach(rootFolder, row.Folder); !fault.empty())
            result = {Outcome::Failed, fault};
        else
            result = RestoreImage(hold, row.FileName, backupPrefix, thumbnailPrefix);
        // Flushes once per stretch of rows in the same folder rather than once per image: for
        // restored rows in A, A, B, folder A is flushed at the first image of B, and B after the
        // loop. Rows that restored nothing do not change the folder held.
        if (result.outcome == Outcome::Restored && row.Folder != folderName) {
            flushFolder();
            folderName = row.Folder;
            // The row's hold ends with this turn of the loop, so the descriptor is duplicated to
            // stay usable until the flush.
            folder = sys::Descriptor(::fcntl(hold.Folder(), F_DUPFD_CLOEXEC, 0));
        }
        switch (result.outcome) {
        case Outcome::Restored:
            ++tally.restored;
            break;
        case Outcome::NoBackup:
            ++tally.noBackup;
            break;
        case Outcome::NotConverted:
            ++tally.notConverted;
            break;
        case Outcome::Failed:
            tally.failures << QFile::decodeName((row.Folder + row.FileName).c_str()) + QStringLiteral(" : ") +
                    QString::fromStdString(result.reason);
            break;
        }
        // Each row handled counts, whatever its outcome, so the bar reaches the total even when
        // images fail.
        ++done;
        progress.ShowImageDone(TPass::Restore, done, total - done);
        // The window paints and its buttons act between two images, a few
        // dozen times a second: a restore takes about a millisecond an image,
        // and a paint after each would take as long again.
        if (tk::Application() && sincePumped.hasExpired(kPumpEveryMs)) {
            // A click handled here just sets the window's flags, as no callback is installed
            // outside a pause; the top of the next turn acts on them. Pending counts can also show
            // now, through the window's timer.
            tk::Application()->ProcessMessages();
            sincePumped.restart();
        }
    }
    flushFolder();
    const bool completed = !Stopping(progress);
    progress.EndRun();
    // After "Annuler", Button1Click has already shown the main window and closed this one.
    if (completed) {
        progress.FinishPass(TPass::Restore);
        mainWindow.Show();
        progress.Hide();
    }
    if (const tk::TApplication* application = tk::Application(); !application || !application->Terminated())
        Report(tally, std::chrono::steady_clock::now() - started, completed);
}
