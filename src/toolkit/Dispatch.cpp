#include "toolkit/Dispatch.h"

#include <exception>

#include <QString>

#include "toolkit/MessageBox.h"

namespace tk {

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
    // Shown outside the catch block: the box pumps messages, and other
    // handlers may throw and catch while it is up.
    ShowErrorBox(message);
}

} // namespace tk
