#include "toolkit/OpenAddress.h"

#include <QDesktopServices>
#include <QUrl>

namespace tk {

bool OpenAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty() && QDesktopServices::openUrl(url);
}

} // namespace tk
