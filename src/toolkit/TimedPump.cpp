#include "toolkit/TimedPump.h"

#include "toolkit/Application.h"

namespace tk {

// Timed from the start of a pump: after one that took the interval or
// more (a whole window drawn), the next comes with the job's next step, so
// that nothing waits much longer than the interval.
void TimedPump::PumpIfDue()
{
    if (sincePump_.isValid() && sincePump_.elapsed() < intervalMs_)
        return;
    sincePump_.start();
    Application()->ProcessMessages();
}

} // namespace tk
