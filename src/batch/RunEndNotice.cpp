/*
 * Decides whether a finished run deserves a desktop notification, words it, and sends it; the
 * decision is kept apart from the sending, so it can be had without notifying anyone.
 */
#include "batch/RunEndNotice.h"

#include "batch/DurationText.h"
#include "toolkit/DesktopNotification.h"

std::optional<TRunEndNotice> RunEndNotice(const TRunSummary& run)
{
    // The limit itself is still short: a run of exactly 10 s gives no notice, one of 10.5 s does
    // if the progress window was not active.
    if (run.duration <= kNoticeAfter || run.progressWindowActive)
        return std::nullopt;
    QString body = QStringLiteral("%1 image(s) traitée(s) en %2").arg(run.images).arg(DurationText(run.duration));
    body += run.failures == 0 ? QStringLiteral(", sans échec.")
                              : QStringLiteral(" ; %1 conversion(s) ont échoué.").arg(run.failures);
    return TRunEndNotice{QStringLiteral("Tavelune : traitement terminé"), body};
}

void NotifyRunEnded(const TRunSummary& run)
{
    if (const std::optional<TRunEndNotice> notice = RunEndNotice(run))
        tk::SendDesktopNotification({QStringLiteral("Tavelune"), QStringLiteral("tavelune"), QStringLiteral("tavelune"),
                                     notice->summary, notice->body});
}
