#include "toolkit/TimedPump.h"

#include "toolkit/Application.h"

namespace tk {

void TimedPump::PumpIfDue()
{
    if (sincePump_.isValid() && sincePump_.elapsed() < intervalMs_)
        return;
    Application()->ProcessMessages();
    // From the end of the pump: a long repaint leaves the job its interval.
    sincePump_.start();
}

} // namespace tk
