#pragma once
#include <functional>

namespace tk {

// Runs an event handler. An exception that escapes it ends the handler
// there: its message is shown in the standard error box and the program
// carries on. Every Qt signal the toolkit turns into an event goes through
// here, so no exception ever unwinds into Qt's frames.
void Dispatch(const std::function<void()>& handler);

// While one exists, an exception that escapes a handler still ends it but
// is dropped, with no box: for work that must go on quietly whatever the
// handlers it sets off do (restoring saved control states).
class HandlerErrorsSwallowed {
public:
    HandlerErrorsSwallowed();
    ~HandlerErrorsSwallowed();
    HandlerErrorsSwallowed(const HandlerErrorsSwallowed&) = delete;
    HandlerErrorsSwallowed& operator=(const HandlerErrorsSwallowed&) = delete;

private:
    bool previous_;
};

} // namespace tk
