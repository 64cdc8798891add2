#pragma once
#include <functional>
#include <optional>
#include <string>

#include <QString>

#include "toolkit/Control.h"

class QLineEdit;
class QTimer;
class QToolButton;

namespace tk {

// Asks the user for a folder, starting at `startFolder`; nullopt when cancelled.
using TDirectoryChooser = std::function<std::optional<QString>(QWidget* parent, const QString& startFolder)>;

// A line edit for a folder path with a 20-pixel browse button at its right
// end, which Tab reaches after the edit. OnChange runs once the text has
// changed: at once for a change in one go (SetText, a paste, a folder
// chosen with the button), and for typing once the keys pause for
// kTypingPauseMs or Enter is pressed, so that a path typed key by key
// changes it once, not at every key. The browse button first
// runs OnButtonClick (which may set InitialDir), then opens the chooser at
// the edit's own text, else at InitialDir, else at "/"; a start folder that
// does not exist is replaced by "/". A chosen folder becomes both the text
// and the next InitialDir.
class TDirectoryEdit : public TControl {
public:
    TDirectoryEdit(TComponent* Owner, TWinControl* Parent, std::string Name);

    QString Text() const;
    void SetText(const QString& text);

    QString InitialDir;

    // The folder the chooser would open at now: the text's folder, else
    // InitialDir, else (or when that folder does not exist) the home folder.
    QString StartFolder() const;
    // Acts as if the user had pressed the browse button.
    void ClickButton();
    // Typed text that OnChange has not been told of yet.
    bool ChangePending() const;

    static constexpr int kTypingPauseMs = 500;

    TNotifyEvent OnChange;
    TNotifyEvent OnButtonClick;

    // Who asks the user; tests swap in a stand-in. Returns the previous one.
    static TDirectoryChooser SetChooser(TDirectoryChooser chooser);

private:
    void TextChanged(bool typed);
    void RunChange();

    QLineEdit* edit_;
    QToolButton* button_;
    QTimer* typingPause_;
};

} // namespace tk
