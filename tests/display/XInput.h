#pragma once
#include <QPoint>
#include <QProcess>
#include <QStringList>
#include <QWidget>

// Real input through the X server, sent with xdotool; the server delivers
// it in order, so a click followed by keys needs no waiting in between.

// A click at `point` of `widget` (its middle by default), then the given keys.
inline void ClickThenKeys(QWidget* widget, const QStringList& keys = {}, QPoint point = {-1, -1})
{
    const QPoint global = widget->mapToGlobal(point.x() < 0 ? widget->rect().center() : point);
    QStringList arguments = {"mousemove", QString::number(global.x()), QString::number(global.y()), "click", "1"};
    if (!keys.isEmpty())
        arguments << "key" << keys;
    QProcess::execute("xdotool", arguments);
}

// Types `text` as key presses into whichever window has the focus.
inline void TypeText(const QString& text) { QProcess::execute("xdotool", {"type", "--delay", "20", text}); }
