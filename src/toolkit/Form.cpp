/*
 * Runs a form's top-level window: its size, place, showing, closing and dialog keys. The
 * constructor derives scales from the font, and SetClientSize uses them to turn design units into
 * pixels. SetWindowPlace and Show share placed_, so a restored position is not centred over.
 * ShowModal blocks in a nested event loop kept in modalLoop_, and Hide quits that loop, which is
 * how Close and SetModalResult end a modal show. FinishCreate has to run once the form's controls
 * exist.
 */
#include "toolkit/Form.h"

#include <algorithm>

#include <QApplication>
#include <QEventLoop>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <stdexcept>
#include <utility>

#include "toolkit/AlignContainer.h"
#include "toolkit/Application.h"
#include "toolkit/Button.h"
#include "toolkit/Dispatch.h"
#include "toolkit/FormWindow.h"

namespace tk {

namespace {
// Average letter width and line height of the design font at 96 dpi.
constexpr double kDesignCharWidth = 5.7;
constexpr double kDesignLineHeight = 13.0;
const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
// The client size of a form nobody gave a size.
constexpr int kDefaultClientWidth = 320;
constexpr int kDefaultClientHeight = 240;

// The title bar of a modal show: everything the form's own has but the
// minimise button.
Qt::WindowFlags WithoutMinimise(Qt::WindowFlags flags)
{
    // Without CustomizeWindowHint Qt picks the title bar's buttons itself, so the full set is
    // spelled out before one is removed. Flags that already carry the hint, as SetBorderStyle's
    // do, keep their own choice.
    if (!(flags & Qt::CustomizeWindowHint))
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
            Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;
    return flags & ~Qt::WindowMinimizeButtonHint;
}

// The screen holding most of `area`, or the primary one.
QScreen* ScreenOf(const QRect& area)
{
    // Stays the answer when the area touches no screen, and is null when there is no screen at
    // all.
    QScreen* best = QGuiApplication::primaryScreen();
    int bestShare = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->availableGeometry().intersected(area);
        // An 800x600 area with 300 columns on one screen and 500 on the next scores 180000 against
        // 300000, so the second is taken. On a tie the earlier screen is kept.
        const int share = common.isEmpty() ? 0 : common.width() * common.height();
        if (share > bestShare) {
            best = screen;
            bestShare = share;
        }
    }
    return best;
}
} // namespace

TForm::TForm(TComponent* Owner, std::string Name) : TWinControl(Owner, nullptr, std::move(Name))
{
    window_ = new FormWindow(this);
    window_->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    const QFontMetricsF metrics(window_->font());
    // sizeof counts the closing zero of the array, so one is taken off to divide by the 52
    // letters.
    const double letterWidth = metrics.horizontalAdvance(QLatin1String(kLetters)) / (sizeof kLetters - 1);
    // The scale never drops below 1: an average letter of 7.125 pixels gives 1.25, while one of 5
    // pixels gives 1.0 and keeps the design size.
    scaleX_ = std::max(1.0, letterWidth / kDesignCharWidth);
    scaleY_ = std::max(1.0, metrics.height() / kDesignLineHeight);
    auto* layout = new QVBoxLayout(window_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    client_ = new AlignContainer(window_, [this] { Resized(); });
    layout->addWidget(client_);
    SetWidget(window_);
}

TForm::~TForm()
{
    // Controls first: they sit in this form's window.
    DestroyComponents();
}

QWidget* TForm::ClientWidget() const { return client_; }

QString TForm::Caption() const { return window_->windowTitle(); }
void TForm::SetCaption(const QString& caption) { window_->setWindowTitle(caption); }

void TForm::SetClientSize(int width, int height)
{
    // The first call only sets the reference size. Later ones pass on the difference in design
    // units: going from 320x240 to 400x300 gives 80 and 60.
    if (clientSize_.isValid())
        FollowAnchors(width - clientSize_.width(), height - clientSize_.height());
    clientSize_ = QSize(width, height);
    const int menu = window_->layout()->menuBar() ? window_->layout()->menuBar()->sizeHint().height() : 0;
    // The menu bar's height is already in pixels and is added after scaling: at a scale of 1.25, a
    // height of 240 with a 22-pixel menu gives 322.
    const QSize size(qRound(width * scaleX_), qRound(height * scaleY_) + menu);
    // A fixed window has equal minimum and maximum sizes, which would hold resize() to the old
    // size.
    if (fixedSize_)
        window_->setFixedSize(size);
    else
        window_->resize(size);
}

void TForm::MoveTo(int left, int top) { window_->move(left, top); }

QRect TForm::WindowPlace() const
{
    // The result pairs the corner of the outer frame with the size of the inside, as
    // SetWindowPlace expects. normalGeometry() describes the inside only, so the frame's offset is
    // taken off: an inside at (104, 130) with a 4-pixel border and a 30-pixel title bar gives
    // (100, 100).
    const QRect normal = window_->isMaximized() || window_->isMinimized() ? window_->normalGeometry() : QRect();
    if (normal.isValid())
        return {normal.topLeft() - (window_->geometry().topLeft() - window_->pos()), normal.size()};
    return {window_->pos(), window_->size()};
}

bool TForm::Maximized() const { return window_->isMaximized(); }

// What the window manager's frame adds around the inside: known once the
// window has been shown, else taken from the main form's.
QSize TForm::FrameExtra() const
{
    const FormWindow* shown = window_;
    TForm* main = Application() ? Application()->MainForm() : nullptr;
    // Equal sizes mean that no frame is known for this window yet. The main form's frame stands
    // in, and counts as zero if that form has none either.
    if (window_->frameGeometry().size() == window_->size() && main)
        shown = main->window_;
    return shown->frameGeometry().size() - shown->size();
}

void TForm::SetWindowPlace(const QRect& place, bool maximized)
{
    const QSize frame = FrameExtra();
    QScreen* screen = ScreenOf(QRect(place.topLeft(), place.size() + frame));
    QRect area = screen ? screen->availableGeometry() : QRect(place.topLeft(), place.size() + frame);
    // The place's size excludes the frame. With an area of 1920x1040 and a frame of 8x30, a size
    // of 2000x1100 is cut to 1912x1010. The floor of 1x1 covers an area smaller than the frame.
    const QSize inside = place.size().boundedTo(area.size() - frame).expandedTo(QSize(1, 1));
    QRect outer(place.topLeft(), inside + frame);
    // The right and bottom edges are pulled in first, the left and top last. Should the window
    // still be too large, its top left corner with the title bar stays in view.
    outer.moveRight(std::min(outer.right(), area.right()));
    outer.moveBottom(std::min(outer.bottom(), area.bottom()));
    outer.moveLeft(std::max(outer.left(), area.left()));
    outer.moveTop(std::max(outer.top(), area.top()));
    // The normal size and position are set before maximising, so that restoring the window later
    // returns to them.
    window_->resize(inside);
    window_->move(outer.topLeft());
    if (maximized)
        window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
    placed_ = true;
}

QSize TForm::FitOnScreen(QSize wanted) const
{
    const QSize frame = FrameExtra();
    const QScreen* screen = ScreenOf(QRect(WindowPlace().topLeft(), WindowPlace().size() + frame));
    // An empty size has no proportions to keep, so it goes back unchanged.
    if (!screen || wanted.isEmpty())
        return wanted;
    const QSize room = screen->availableGeometry().size() - frame;
    // A size that fits is returned as it is. Otherwise both sides shrink by the same factor:
    // 2400x1200 in a room of 1912x1010 becomes 1912x956.
    return wanted.width() <= room.width() && wanted.height() <= room.height()
        ? wanted
        : wanted.scaled(room, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

void TForm::SetBorderStyle(TFormBorderStyle style)
{
    fixedSize_ = style != TFormBorderStyle::Sizeable;
    const Qt::WindowFlags frame = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    // setWindowFlags hides a window that is on screen, so a visible form needs another Show after
    // a change of style.
    if (style == TFormBorderStyle::Dialog)
        window_->setWindowFlags(Qt::Dialog | frame);
    // An ordinary window to the window manager, not a utility one: a task
    // bar lists it, which matters when it is the only window up.
    if (style == TFormBorderStyle::ToolWindow)
        window_->setWindowFlags(Qt::Window | frame);
    if (fixedSize_) {
        window_->setFixedSize(window_->size());
    } else {
        // Lifts the limits that an earlier setFixedSize left on the window.
        window_->setMinimumSize(0, 0);
        window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void TForm::SetMenuBar(QMenuBar* bar) { window_->layout()->setMenuBar(bar); }

void TForm::Show()
{
    // An empty window would never be mapped by the window system.
    if (clientSize_.isEmpty())
        SetClientSize(kDefaultClientWidth, kDefaultClientHeight);
    // Centres the first show only; a form hidden and shown again stays where the user left it.
    if (position_ == TPosition::ScreenCenter && !placed_) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = window_->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            window_->move(frame.topLeft());
        }
    }
    if (position_ == TPosition::MainFormCenter) {
        TForm* main = Application() ? Application()->MainForm() : nullptr;
        if (main && main != this) {
            QRect frame = window_->frameGeometry();
            frame.moveCenter(main->window_->frameGeometry().center());
            window_->move(frame.topLeft());
        }
    }
    placed_ = true;
    // A form shown again keeps the focus it had; the first tab stop is used only when no control
    // holds it.
    if (!window_->focusWidget())
        if (QWidget* first = FirstTabStop())
            first->setFocus();
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void TForm::WindowShown()
{
    Dispatch([this] {
        if (OnShow)
            OnShow(this);
    });
}

void TForm::Hide()
{
    // modalLoop_ is null outside a modal show, and then hiding is all there is to do.
    window_->hide();
    if (modalLoop_)
        modalLoop_->quit();
}

bool TForm::Showing() const { return window_->isVisible(); }

void TForm::Close()
{
    // OnCloseQuery can refuse before OnClose is asked for an action. Any action but None hides the
    // window, and closing the main form also ends the program.
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    if (!canClose)
        return;
    TCloseAction action = TCloseAction::Hide;
    if (OnClose)
        OnClose(this, action);
    if (action == TCloseAction::None)
        return;
    // A modal form closed without a result counts as cancelled. A result stored by SetModalResult
    // is kept.
    if (Modal() && modalResult_ == mrNone)
        modalResult_ = mrCancel;
    Hide();
    if (Application() && Application()->MainForm() == this)
        Application()->Terminate();
}

int TForm::ShowModal()
{
    modalResult_ = mrNone;
    if (Application() && Application()->Terminated())
        return modalResult_;
    // While it blocks the other windows it stays in sight: no minimise
    // button of its own, and the window manager keeps it with the main
    // window, above it, minimised and restored together with it.
    const Qt::WindowFlags flags = window_->windowFlags();
    Qt::WindowFlags modal = WithoutMinimise(flags);
    TForm* main = Application() ? Application()->MainForm() : nullptr;
    // The main form can act as the owner only once it has a native window.
    const bool ofMain = main && main != this && main->window_->windowHandle();
    if (ofMain)
        modal = (modal & ~Qt::WindowType_Mask) | Qt::Dialog;
    window_->setWindowFlags(modal);
    window_->setWindowModality(Qt::ApplicationModal);
    if (ofMain) {
        // winId() forces the native window into being; without one, windowHandle() would be null
        // on the next line.
        window_->winId();
        window_->windowHandle()->setTransientParent(main->window_->windowHandle());
    }
    QEventLoop loop;
    // The previous loop is put back afterwards, so a modal show nested inside another of the same
    // form leaves the outer one able to quit.
    QEventLoop* outer = modalLoop_;
    modalLoop_ = &loop;
    Show();
    const bool onScreen = OnScreen();
    // A handler that ran during Show may already have closed the form. Its quit() reached a loop
    // not yet running and had no effect, so exec() would wait with nothing left to end it. The
    // same goes for a window that never reached the screen.
    if (onScreen && !window_->isHidden())
        loop.exec(QEventLoop::DialogExec);
    modalLoop_ = outer;
    window_->hide();
    window_->setWindowModality(Qt::NonModal);
    window_->setWindowFlags(flags);
    // Thrown only after the loop pointer, the modality and the flags are restored, so the form can
    // still be used normally.
    if (!onScreen)
        throw std::runtime_error("La fenêtre « " + Caption().toStdString() + " » ne peut pas être affichée.");
    return modalResult_;
}

bool TForm::OnScreen() const
{
    const QWindow* handle = window_->windowHandle();
    // Qt sets WA_OutsideWSRange on a window whose size the window system cannot take, and leaves
    // it unmapped although the widget counts as shown.
    return handle && handle->isVisible() && !window_->testAttribute(Qt::WA_OutsideWSRange);
}

void TForm::SetModalResult(int result)
{
    // Stored before Close, which would otherwise find mrNone and turn it into mrCancel. Outside a
    // modal show the value is just kept.
    modalResult_ = result;
    if (result != mrNone && Modal())
        Close();
}

bool TForm::DialogKey(int key)
{
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!enter && key != Qt::Key_Escape)
        return false;
    auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
    // Enter presses the focused button of this form even when another one is the default. Escape
    // skips this and goes to the Cancel button.
    if (enter && focused && window_->isAncestorOf(focused) && focused->isEnabled()) {
        focused->click();
        return true;
    }
    // The first enabled match in component order is clicked. With none, the false result tells the
    // caller that the key was not used.
    for (int i = 0; i < ComponentCount(); ++i) {
        auto* button = dynamic_cast<TButton*>(Components(i));
        if (button && button->Enabled() && (enter ? button->Default() : button->Cancel())) {
            button->Click();
            return true;
        }
    }
    return false;
}

void TForm::FinishCreate()
{
    // Keyboard focus follows each container's TabOrder, now that every
    // control of the form exists.
    ApplyTabOrder();
    for (int i = 0; i < ComponentCount(); ++i) {
        TComponent* component = Components(i);
        // Each component gets its own Dispatch, so an exception in one Loaded does not keep the
        // others, or OnCreate after them, from running.
        Dispatch([component] { component->Loaded(); });
    }
    Dispatch([this] {
        if (OnCreate)
            OnCreate(this);
    });
}

} // namespace tk
