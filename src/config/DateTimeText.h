#pragma once
#include <optional>

#include <QDateTime>
#include <QString>

// How a date and time is kept in the settings file: "yyyy-MM-dd", then a
// blank and "HH:mm:ss" unless the time is midnight. One form for every
// locale, with the century, so that a file read back gives the same value.
QString DateTimeText(const QDateTime& value);
// The value of such a text; nothing when the text is not a valid date.
std::optional<QDateTime> DateTimeFromText(const QString& text);
