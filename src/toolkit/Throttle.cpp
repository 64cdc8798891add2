#include "toolkit/Throttle.h"

#include <QTimer>

namespace tk {

Throttle::Throttle(QObject* context, int intervalMs, std::function<void()> action)
    : context_(context), intervalMs_(intervalMs), action_(std::move(action))
{
}

void Throttle::Request()
{
    // Already due at the end of the interval: asked for many times a
    // millisecond, it reads no clock then.
    if (scheduled_)
        return;
    if (!sinceRun_.isValid() || sinceRun_.elapsed() >= intervalMs_) {
        RunNow();
    } else {
        scheduled_ = true;
        QTimer::singleShot(intervalMs_, context_, [this] {
            if (scheduled_)
                RunNow();
        });
    }
}

void Throttle::RunNow()
{
    scheduled_ = false;
    sinceRun_.start();
    action_();
}

} // namespace tk
