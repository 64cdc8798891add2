/*
 * Carries one batch run from the user's command to the closing summary. RunBatch first turns away
 * a second run, a run with no pass ticked and unusable settings, and only then takes the gate, so
 * a refusal leaves the windows as they were. During the run, signals carry its progress to the
 * window and the window's callbacks carry pause and cancel back. Afterwards the windows change
 * over if the run completed, and ReportEnd builds the box from the outcome.
 */
#include "batch/RunBatch.h"

#include <QStringList>

#include "batch/DurationText.h"
#include "batch/FenStatus.h"
#include "batch/RunEndNotice.h"
#include "batch/RunGate.h"
#include "batch/SettingsCheck.h"
#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/MessageBox.h"

namespace {

// The progress window follows the run, and the run its buttons, for as
// long as this lives, whichever way the call ends.
class ProgressFollowsRun {
public:
    // The connections and callbacks hold references, not copies, so both objects must outlive
    // their use. RunBatch declares this object after the run, in an inner block, so EndRun() is
    // called while the run still exists.
    ProgressFollowsRun(TBatchRun& run, TFStatus& progress) : progress_(progress)
    {
        progress.BeginRun();
        QObject::connect(&run, &TBatchRun::PassBegun, &run,
                         [&progress](TPass pass, int total) { progress.BeginPass(pass, total); });
        QObject::connect(&run, &TBatchRun::ImageEnded, &run, [&progress](TPass pass, int processed, int remaining) {
            progress.ShowImageDone(pass, processed, remaining);
        });
        QObject::connect(&run, &TBatchRun::PassEnded, &run, [&progress](TPass pass) { progress.FinishPass(pass); });
        progress.OnPauseChanged = [&run](bool paused) { run.SetPaused(paused); };
        progress.OnCancel = [&run] { run.Cancel(); };
    }
    ~ProgressFollowsRun() { progress_.EndRun(); }
    ProgressFollowsRun(const ProgressFollowsRun&) = delete;
    ProgressFollowsRun& operator=(const ProgressFollowsRun&) = delete;

private:
    TFStatus& progress_;
};

void ReportEnd(const TRunOutcome& outcome)
{
    // A cancelled run without failures shows no box; one cancelled with 2 failures gets a box that
    // opens with "Traitement annulé après" and lists both. A completed run gets its box either
    // way.
    const bool failed = !outcome.failedImages.isEmpty();
    // Who cancels a run knows how it ended, unless something failed.
    if (!outcome.completed && !failed)
        return;
    QStringList summary;
    summary << (outcome.completed ? QStringLiteral("Traitement terminé en %1.")
                                  : QStringLiteral("Traitement annulé après %1."))
                   .arg(DurationText(outcome.duration));
    summary << QStringLiteral("%1 image(s) convertie(s)").arg(outcome.converted);
    if (outcome.alreadyDone > 0)
        summary << QStringLiteral("%1 image(s) déjà traitée(s) : rien n'y a été changé").arg(outcome.alreadyDone);
    if (outcome.heldElsewhere > 0)
        summary << QStringLiteral("%1 image(s) laissée(s) à une autre instance de Tavelune qui les traite")
                       .arg(outcome.heldElsewhere);
    if (failed)
        summary << QStringLiteral("%1 image(s) en échec :").arg(outcome.failedImages.size());
    tk::ShowReportBox(failed, summary.join(QStringLiteral("\n")), outcome.failedImages.join(QStringLiteral("\n")));
}

} // namespace

void RunBatch(std::vector<TBatchRow> rows, const std::string& root, const TRunSettings& settings,
              TConverterService& converters, TRunGate& gate, tk::TForm& mainWindow, TFStatus& progress,
              const std::function<void()>& disableCommands)
{
    // Comes before the settings checks, so a user who starts again too early is told to wait
    // rather than to correct settings.
    if (!gate.NoneUnderWay())
        return;
    if (!settings.largeImagesPass && !settings.thumbnailsPass) {
        tk::ShowErrorBox(QStringLiteral("Traitement impossible !\r\nVous devez sélectionner au moins un traitement à "
                                        "effectuer \r\ndans la fenêtre de configuration."));
        return;
    }
    // Settings that every image would fail with stop the run before it
    // writes anything, in one box.
    if (const QString refused = RefusedSettings(settings); !refused.isEmpty()) {
        tk::ShowErrorBox(QStringLiteral("Traitement impossible !\nCorrigez dans la fenêtre de configuration :\n") +
                         refused);
        return;
    }
    // Held until the function returns, hence also while the summary box is open: a run started
    // from there would be refused.
    const TRunGate::Hold underWay(gate);
    // Counted before the rows are moved into the run, after which the size of `rows` can no longer
    // be relied on.
    const int images = static_cast<int>(rows.size());
    TBatchRun run(std::move(rows), root, settings, converters);
    {
        const ProgressFollowsRun follows(run, progress);
        disableCommands();
        mainWindow.Hide();
        progress.Show();
        run.Start(progress.PauseRequested());
        run.Exec();
    }
    const TRunOutcome& outcome = run.Outcome();
    // "Annuler" has shown the main window and closed this one already.
    if (outcome.completed) {
        // Must come before the windows change over: isActiveWindow() has to tell whether the user
        // was watching as the run ended, and a progress window already hidden would make a watched
        // run look unwatched.
        NotifyRunEnded({outcome.duration, progress.Widget()->isActiveWindow(), images, outcome.conversionFailures});
        mainWindow.Show();
        progress.Hide();
    }
    // A program that is ending has no one to tell.
    if (const tk::TApplication* application = tk::Application(); !application || !application->Terminated())
        ReportEnd(outcome);
}
