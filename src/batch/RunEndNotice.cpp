#include "batch/RunEndNotice.h"

#include "toolkit/DesktopNotification.h"

namespace {

// "42 s", "2 min 05 s", "1 h 02 min".
QString DurationText(std::chrono::steady_clock::duration duration)
{
    const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(duration).count();
    if (seconds < 60)
        return QStringLiteral("%1 s").arg(seconds);
    if (seconds < 3600)
        return QStringLiteral("%1 min %2 s").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1 h %2 min").arg(seconds / 3600).arg(seconds % 3600 / 60, 2, 10, QLatin1Char('0'));
}

} // namespace

std::optional<TRunEndNotice> RunEndNotice(const TRunSummary& run)
{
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
