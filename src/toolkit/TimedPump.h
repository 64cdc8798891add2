#pragma once
#include <QElapsedTimer>

namespace tk {

// Pumps pending messages for a long job that runs on the user-interface
// thread and asks between two steps whether it should: the first time, then
// whenever an interval has passed since the last pump began. A pump with
// nothing to do still costs about a microsecond, as much as a short step;
// pumping every few milliseconds keeps the windows repainting and a click
// or a stop request heard within that time, at a small part of the job's
// own.
class TimedPump {
public:
    explicit TimedPump(int intervalMs) : intervalMs_(intervalMs) {}

    void PumpIfDue();

private:
    int intervalMs_;
    QElapsedTimer sincePump_;
};

} // namespace tk
