#pragma once
#include <functional>

#include <QElapsedTimer>

class QObject;

namespace tk {

// Runs an action at most once per interval however often it is asked for:
// at once when the last run is older than the interval, else once at the
// end of it. Used to keep a display in step with a fast-changing value
// without redrawing it for every change.
class Throttle {
public:
    Throttle(QObject* context, int intervalMs, std::function<void()> action);

    void Request();
    // From the next run on, at most once per `intervalMs`.
    void SetInterval(int intervalMs) { intervalMs_ = intervalMs; }
    // Runs the action now, whatever the interval says.
    void RunNow();

private:
    QObject* context_;
    int intervalMs_;
    std::function<void()> action_;
    bool scheduled_ = false;
    QElapsedTimer sinceRun_;
};

} // namespace tk
