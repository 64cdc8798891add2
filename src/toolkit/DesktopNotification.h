#pragma once
#include <QDBusConnection>
#include <QString>

namespace tk {

// A notice for the desktop's notification service (the freedesktop.org
// "org.freedesktop.Notifications" interface): it shows the summary and the
// body in a bubble or a list, with the program's icon.
struct TDesktopNotification {
    QString appName;      // the program's name, as the service lists it
    QString icon;         // an icon name of the theme, or empty
    QString desktopEntry; // the menu entry's name, without ".desktop"
    QString summary;
    QString body;
};

// Sends the notice on the bus without waiting for any answer, so that a
// bus without a notification service costs nothing and a slow one holds
// nothing up. False when there is no bus to send it on.
bool SendDesktopNotification(const TDesktopNotification& notification,
                             QDBusConnection bus = QDBusConnection::sessionBus());

} // namespace tk
