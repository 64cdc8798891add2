/*
 * Loads Qt's French texts on the first call and keeps the outcome, so a failed load is not tried
 * again. The translator is static because the application holds only a pointer to it.
 */
#include "toolkit/QtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tk {

bool LoadFrenchQtTexts()
{
    static QTranslator french;
    static const bool loaded = french.load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"),
                                           QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (!loaded)
        return false;
    // Installed once, whatever the number of calls.
    QCoreApplication::removeTranslator(&french);
    return QCoreApplication::installTranslator(&french);
}

} // namespace tk
