#pragma once
#include <functional>
#include <optional>
#include <string>

#include <QString>

#include "toolkit/Control.h"

class QLineEdit;
class QToolButton;

namespace tk {

// Asks the user for a folder, starting at `startFolder`; nullopt when cancelled.
using TDirectoryChooser = std::function<std::optional<QString>(QWidget* parent, const QString& startFolder)>;

// A line edit for a folder path with a 20-pixel browse button at its right
// end. OnChange runs on every change of the text. The browse button first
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

    // The folder the chooser would open at now.
    QString StartFolder() const;
    // Acts as if the user had pressed the browse button.
    void ClickButton();

    TNotifyEvent OnChange;
    TNotifyEvent OnButtonClick;

    // Who asks the user; tests swap in a stand-in. Returns the previous one.
    static TDirectoryChooser SetChooser(TDirectoryChooser chooser);

private:
    QLineEdit* edit_;
    QToolButton* button_;
};

} // namespace tk
