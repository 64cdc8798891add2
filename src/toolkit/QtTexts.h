#pragma once

namespace tk {

// Makes Qt's own texts (file dialogs, the edits' context menus, standard
// buttons) French, like the rest of the interface, whatever the user's
// language: loads Qt's French translations from where Qt keeps them
// (Debian: qt6-translations-l10n). Returns false when they are not there;
// Qt's texts then stay English.
bool LoadFrenchQtTexts();

} // namespace tk
