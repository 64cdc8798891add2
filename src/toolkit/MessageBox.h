#pragma once
#include <functional>

#include <QString>

namespace tk {

enum class TMsgIcon { Information, Error };

// Shows the program's standard box (icon, title, text, one "OK") and
// returns when the user has dismissed it.
void ShowMessageBox(TMsgIcon icon, const QString& title, const QString& text);

// The two boxes the program uses: title "Information" or "Erreur".
void ShowInformationBox(const QString& text);
void ShowErrorBox(const QString& text);

// The box at the end of a long piece of work: its summary, then a list
// that scrolls and can be copied (see TReportDialog). Titled "Information",
// or "Erreur" when `failed`. A presenter swapped in receives the summary and
// the list as one text, a line apart.
void ShowReportBox(bool failed, const QString& summary, const QString& details);

// Who presents the box; tests swap in a recorder. Returns the previous one.
using TMessagePresenter = std::function<void(TMsgIcon icon, const QString& title, const QString& text)>;
TMessagePresenter SetMessagePresenter(TMessagePresenter presenter);

// Asks a yes/no question (title "Confirmation"); true for "Oui".
bool AskYesNo(const QString& text);

// Who asks; tests swap in a stand-in. Returns the previous one.
using TQuestionPresenter = std::function<bool(const QString& title, const QString& text)>;
TQuestionPresenter SetQuestionPresenter(TQuestionPresenter presenter);

} // namespace tk
