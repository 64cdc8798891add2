#pragma once

namespace tk {

// From now on SIGTERM (what `kill` sends) and SIGHUP (the end of a desktop
// session or of the terminal it runs in) ask the main
// form to close, as its close box does, so that the program ends the usual
// way and keeps its settings, instead of dying where it stands. The signal
// is only noted in its handler; the close runs from the message loop.
void CloseMainFormOnTerminate();

} // namespace tk
