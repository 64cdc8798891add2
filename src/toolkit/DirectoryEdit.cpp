#include "toolkit/DirectoryEdit.h"

#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include "toolkit/DirectoryDialog.h"
#include "toolkit/Dispatch.h"
#include "toolkit/WinControl.h"

namespace tk {

namespace {

constexpr int kButtonWidth = 20;

// A line edit that tells typing from the other changes of its text: a
// change made while it handles a key press (a paste by key excepted) or
// an input method's text is typed; one made any other way (by program, a
// paste from the mouse or the context menu) is not. Enter is reported.
class TypingLineEdit : public QLineEdit {
public:
    TypingLineEdit(QWidget* parent, std::function<void()> enter) : QLineEdit(parent), enter_(std::move(enter)) {}

    bool Typing() const { return typing_; }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        typing_ = !event->matches(QKeySequence::Paste);
        QLineEdit::keyPressEvent(event);
        typing_ = false;
        if (enter)
            enter_();
    }
    void inputMethodEvent(QInputMethodEvent* event) override
    {
        typing_ = true;
        QLineEdit::inputMethodEvent(event);
        typing_ = false;
    }

private:
    std::function<void()> enter_;
    bool typing_ = false;
};

// Our own dialog rather than Qt's file dialog, which stores its history in
// ~/.config/QtProject.conf: the program writes no file but its own.
std::optional<QString> ChooseInOwnDialog(QWidget* parent, const QString& startFolder)
{
    DirectoryDialog dialog(parent, QStringLiteral("Choisir un répertoire"), startFolder, false);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Chosen();
}

TDirectoryChooser& Chooser()
{
    static TDirectoryChooser chooser = ChooseInOwnDialog;
    return chooser;
}

} // namespace

TDirectoryEdit::TDirectoryEdit(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TControl(Owner, Parent, std::move(Name))
{
    auto* frame = new QWidget(ParentWidget());
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* edit = new TypingLineEdit(frame, [this] {
        if (ChangePending())
            RunChange();
    });
    edit_ = edit;
    // A folder dropped here goes to the form, which decides what a drop
    // means, rather than into the text as a URL.
    edit_->setAcceptDrops(false);
    button_ = new QToolButton(frame);
    button_->setText(QStringLiteral("…"));
    button_->setFixedWidth(kButtonWidth);
    button_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // Reached with Tab, as every control is; a click leaves the focus where it was.
    button_->setFocusPolicy(Qt::TabFocus);
    layout->addWidget(edit_);
    layout->addWidget(button_);
    frame->setFocusProxy(edit_);
    SetWidget(frame);

    typingPause_ = new QTimer(frame);
    typingPause_->setSingleShot(true);
    typingPause_->setInterval(kTypingPauseMs);
    QObject::connect(typingPause_, &QTimer::timeout, [this] { RunChange(); });
    QObject::connect(edit_, &QLineEdit::textChanged, [this, edit] { TextChanged(edit->Typing()); });
    QObject::connect(button_, &QToolButton::clicked, [this] { Dispatch([this] { ClickButton(); }); });
}

void TDirectoryEdit::TextChanged(bool typed)
{
    if (typed)
        typingPause_->start();
    else
        RunChange();
}

void TDirectoryEdit::RunChange()
{
    typingPause_->stop();
    Dispatch([this] {
        if (OnChange)
            OnChange(this);
    });
}

bool TDirectoryEdit::ChangePending() const { return typingPause_->isActive(); }

QString TDirectoryEdit::Text() const { return edit_->text(); }
void TDirectoryEdit::SetText(const QString& text) { edit_->setText(text); }

QString TDirectoryEdit::StartFolder() const
{
    const QString start = !Text().isEmpty() ? Text() : InitialDir;
    return !start.isEmpty() && QDir(start).exists() ? start : QDir::homePath();
}

void TDirectoryEdit::ClickButton()
{
    // Typed text not yet reported waits while the chooser is up: a folder
    // chosen there replaces it, and a cancel reports it.
    const bool typed = ChangePending();
    typingPause_->stop();
    if (OnButtonClick)
        OnButtonClick(this);
    TDirectoryChooser chooser = Chooser();
    const std::optional<QString> folder = chooser(Widget()->window(), StartFolder());
    if (folder) {
        InitialDir = *folder;
        if (*folder != Text()) {
            SetText(*folder);
            return;
        }
    }
    if (typed)
        RunChange();
}

TDirectoryChooser TDirectoryEdit::SetChooser(TDirectoryChooser chooser)
{
    TDirectoryChooser previous = std::move(Chooser());
    Chooser() = chooser ? std::move(chooser) : TDirectoryChooser(ChooseInOwnDialog);
    return previous;
}

} // namespace tk
