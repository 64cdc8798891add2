#pragma once
#include <QString>
#include <QStringList>

namespace tk {

// The lines of a multi-line text: none for an empty text, and a final line
// end opens no further line ("a\n" is the one line "a").
QStringList LinesOf(const QString& text);
// The text of lines, one after the other, each but the last ended by "\n".
QString TextOf(const QStringList& lines);

} // namespace tk
