#pragma once
#include <QString>

#include "toolkit/Component.h"

class QAction;
class QKeySequence;
class QMenuBar;

namespace tk {

class TForm;

// The menu bar of a form; its items are TMenuItem components.
class TMainMenu : public TComponent {
public:
    TMainMenu(TForm* Owner, std::string Name);
    QMenuBar* Bar() const { return bar_; }

private:
    QMenuBar* bar_;
};

// A top-level item of a menu bar ("&" marks the shortcut letter).
class TMenuItem : public TComponent {
public:
    TMenuItem(TComponent* Owner, TMainMenu* Menu, std::string Name);

    QString Caption() const;
    void SetCaption(const QString& caption);
    // A key that chooses the item from anywhere in its window (Ctrl+Q).
    void SetShortCut(const QKeySequence& keys);
    // Acts as if the user had chosen the item.
    void Click();

    TNotifyEvent OnClick;

private:
    QAction* action_;
};

} // namespace tk
