#pragma once
#include <QString>

// The about box's own texts: the defaults of its properties and the words
// of its window.
namespace about_texts {

inline QString DefaultCopyright()
{
    return QStringLiteral("Copyright © 2026 [Nom de votre société]. Tous droits réservés.");
}

inline QString DefaultWarning()
{
    return QStringLiteral("Avertissement : ce logiciel est protégé par la loi relative au droit d'auteur et par les "
                          "conventions internationales. Toute reproduction ou distribution de ce logiciel, même "
                          "partielle, par quelque moyen que ce soit, est formellement interdite.");
}

inline QString DefaultUrl() { return QStringLiteral("https://www.example.com/"); }

// The word between the version and the build numbers.
inline QString Build() { return QStringLiteral("Build"); }

inline QString SystemInformationFailed() { return QStringLiteral("Impossible d'éxécuter les informations système !"); }

} // namespace about_texts
