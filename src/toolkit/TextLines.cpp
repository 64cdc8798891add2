/*
 * Splits text at "\n" and joins it back.
 */
#include "toolkit/TextLines.h"

namespace tk {

QStringList LinesOf(const QString& text)
{
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    // Only one goes: "a\n\n" gives "a" and "".
    if (lines.size() > 1 && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

QString TextOf(const QStringList& lines) { return lines.join(QLatin1Char('\n')); }

} // namespace tk
