/*
 * Writes a date and time as settings text and reads it back, trying the long form first.
 */
#include "config/DateTimeText.h"

namespace {
const QString kDate = QStringLiteral("yyyy-MM-dd");
const QString kDateAndTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");
} // namespace

QString DateTimeText(const QDateTime& value)
{
    return value.toString(value.time() == QTime(0, 0) ? kDate : kDateAndTime);
}

std::optional<QDateTime> DateTimeFromText(const QString& text)
{
    QDateTime value = QDateTime::fromString(text, kDateAndTime);
    // A text such as "2024-05-01" fails the long pattern and becomes that day at 00:00.
    if (!value.isValid())
        value = QDateTime(QDate::fromString(text, kDate), QTime(0, 0));
    if (!value.isValid())
        return std::nullopt;
    return value;
}
