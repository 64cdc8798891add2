/*
 * Refuses text without a scheme, such as "page.html", before asking the desktop.
 */
#include "toolkit/OpenAddress.h"

#include <QDesktopServices>
#include <QUrl>

namespace tk {

bool OpenAddress(const QString& address)
{
    const QUrl url(address);
    return url.isValid() && !url.scheme().isEmpty() && QDesktopServices::openUrl(url);
}

} // namespace tk
