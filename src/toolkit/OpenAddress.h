#pragma once
#include <QString>

namespace tk {

// Opens a web address (or any URL) with the desktop's default handler for
// its scheme. False when the text is no valid URL or nothing opened it.
bool OpenAddress(const QString& address);

} // namespace tk
