/*
 * Hangs a form's menu bar and its entries on Qt: the bar is handed to the form, each item adds an
 * action to it, and choosing that action runs OnClick through Dispatch.
 */
#include "toolkit/MainMenu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenuBar>

#include "toolkit/Dispatch.h"
#include "toolkit/Form.h"

namespace tk {

TMainMenu::TMainMenu(TForm* Owner, std::string Name) : TComponent(Owner, std::move(Name)), bar_(new QMenuBar)
{
    // Read back through the method, since the parameter of the same name has been moved from.
    bar_->setObjectName(QString::fromStdString(this->Name()));
    Owner->SetMenuBar(bar_);
}

TMenuItem::TMenuItem(TComponent* Owner, TMainMenu* Menu, std::string Name)
    : TComponent(Owner, std::move(Name)), action_(Menu->Bar()->addAction(QString()))
{
    action_->setObjectName(QString::fromStdString(this->Name()));
    QObject::connect(action_, &QAction::triggered, [this] {
        Dispatch([this] {
            if (OnClick)
                OnClick(this);
        });
    });
}

QString TMenuItem::Caption() const { return action_->text(); }
void TMenuItem::SetCaption(const QString& caption) { action_->setText(caption); }
void TMenuItem::SetShortCut(const QKeySequence& keys) { action_->setShortcut(keys); }
// Goes through the action's triggered signal, so OnClick is reached by the same path as a user's
// choice.
void TMenuItem::Click() { action_->trigger(); }

} // namespace tk
