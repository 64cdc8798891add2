#include "toolkit/DirectoryEdit.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include "toolkit/DirectoryDialog.h"
#include "toolkit/Dispatch.h"
#include "toolkit/WinControl.h"

namespace tk {

namespace {

constexpr int kButtonWidth = 20;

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
    edit_ = new QLineEdit(frame);
    // A folder dropped here goes to the form, which decides what a drop
    // means, rather than into the text as a URL.
    edit_->setAcceptDrops(false);
    button_ = new QToolButton(frame);
    button_->setText(QStringLiteral("…"));
    button_->setFixedWidth(kButtonWidth);
    button_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    button_->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(edit_);
    layout->addWidget(button_);
    frame->setFocusProxy(edit_);
    SetWidget(frame);

    QObject::connect(edit_, &QLineEdit::textChanged, [this] {
        Dispatch([this] {
            if (OnChange)
                OnChange(this);
        });
    });
    QObject::connect(button_, &QToolButton::clicked, [this] { Dispatch([this] { ClickButton(); }); });
}

QString TDirectoryEdit::Text() const { return edit_->text(); }
void TDirectoryEdit::SetText(const QString& text) { edit_->setText(text); }

QString TDirectoryEdit::StartFolder() const
{
    QString start = !Text().isEmpty() ? Text() : !InitialDir.isEmpty() ? InitialDir : QStringLiteral("/");
    if (!QDir(start).exists())
        start = QStringLiteral("/");
    return start;
}

void TDirectoryEdit::ClickButton()
{
    if (OnButtonClick)
        OnButtonClick(this);
    TDirectoryChooser chooser = Chooser();
    const std::optional<QString> folder = chooser(Widget()->window(), StartFolder());
    if (!folder)
        return;
    InitialDir = *folder;
    SetText(*folder);
}

TDirectoryChooser TDirectoryEdit::SetChooser(TDirectoryChooser chooser)
{
    TDirectoryChooser previous = std::move(Chooser());
    Chooser() = chooser ? std::move(chooser) : TDirectoryChooser(ChooseInOwnDialog);
    return previous;
}

} // namespace tk
