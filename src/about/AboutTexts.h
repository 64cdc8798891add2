#pragma once
#include <QString>

// The about box's own texts: the defaults of its properties and the words
// of its window.
namespace about_texts {

inline QString DefaultCopyright()
{
    return QStringLiteral("Copyright © 2026 [Nom de votre société]. Tous droits réservés.");
}

// The program is free software under GPL-3.0-or-later; the notice says so.
inline QString DefaultWarning()
{
    return QStringLiteral("Ce programme est un logiciel libre : vous pouvez le redistribuer et le modifier selon les "
                          "termes de la licence publique générale GNU (GPL), version 3 ou (à votre choix) toute "
                          "version ultérieure. Il est fourni sans aucune garantie. Voir la licence : "
                          "https://www.gnu.org/licenses/gpl-3.0.html");
}

inline QString DefaultUrl() { return QStringLiteral("https://www.example.com/"); }

inline QString SystemInformationFailed() { return QStringLiteral("Impossible d'éxécuter les informations système !"); }

inline QString AddressFailed(const QString& address)
{
    return QStringLiteral("Impossible d'ouvrir l'adresse « %1 ». Vérifiez qu'un navigateur web est installé (xdg-open, "
                          "du paquet xdg-utils, le démarre).")
        .arg(address);
}

} // namespace about_texts
