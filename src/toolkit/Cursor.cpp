/*
 * Maps a two-valued cursor onto Qt's stack of override cursors: the hourglass changes the top
 * entry or pushes the first one, and the default pops entries until none is left.
 */
#include "toolkit/Cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace tk {

void SetScreenCursor(TCursor cursor)
{
    if (cursor == TCursor::HourGlass) {
        if (QGuiApplication::overrideCursor())
            QGuiApplication::changeOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

TCursor ScreenCursor()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor ? TCursor::HourGlass : TCursor::Default;
}

} // namespace tk
