#include "toolkit/Dispatch.h"

#include <exception>

#include <QString>

#include "toolkit/MessageBox.h"

namespace tk {

namespace {
bool g_swallowErrors = false;
}

HandlerErrorsSwallowed::HandlerErrorsSwallowed() : previous_(g_swallowErrors) { g_swallowErrors = true; }
HandlerErrorsSwallowed::~HandlerErrorsSwallowed() { g_swallowErrors = previous_; }

void Dispatch(const std::function<void()>& handler)
{
    if (!handler)
        return;
    QString message;
    try {
        handler();
        return;
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("Erreur inattendue");
    }
    if (g_swallowErrors)
        return;
    // Shown outside the catch block: the box pumps messages, and other
    // handlers may throw and catch while it is up.
    ShowErrorBox(message);
}

} // namespace tk
