#pragma once
#include <functional>

namespace tk {

// Runs an event handler. An exception that escapes it ends the handler
// there: its message is shown in the standard error box and the program
// carries on. Every Qt signal the toolkit turns into an event goes through
// here, so no exception ever unwinds into Qt's frames.
void Dispatch(const std::function<void()>& handler);

} // namespace tk
