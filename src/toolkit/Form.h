#pragma once
#include <functional>
#include <string>
#include <vector>

#include <QRect>
#include <QSize>
#include <QString>

#include "toolkit/AlignContainer.h"
#include "toolkit/WinControl.h"

class QEventLoop;
class QMenuBar;

namespace tk {

class FormWindow;

enum class TCloseAction { None, Hide };
enum class TPosition { Designed, ScreenCenter, MainFormCenter };
enum class TFormBorderStyle { Sizeable, Single, Dialog, ToolWindow };

inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;

using TCloseEvent = std::function<void(TComponent* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TComponent* Sender, bool& CanClose)>;
// Files dragged onto a form from another program (a file manager): their
// local paths as byte strings, in the order the drag lists them.
using TDragOverEvent = std::function<void(TComponent* Sender, const std::vector<std::string>& Paths, bool& Accept)>;
using TDragDropEvent = std::function<void(TComponent* Sender, const std::vector<std::string>& Paths)>;

// A top-level window. Created hidden; its components are loaded, then its
// OnCreate runs (see TApplication::CreateForm).
class TForm : public TWinControl {
public:
    TForm(TComponent* Owner, std::string Name);
    ~TForm() override;

    QWidget* ClientWidget() const override;

    QString Caption() const;
    void SetCaption(const QString& caption);
    // Sizes in design pixels, scaled like every control's bounds. Changing
    // the size again moves the anchored controls (TControl::SetAnchors). A
    // form given no size (or an empty one) is shown at a default design size.
    void SetClientSize(int width, int height);
    QSize ClientSize() const { return clientSize_; }
    QSize DesignClientSize() const override { return clientSize_; }
    // A single border keeps the window at its size: the user cannot resize
    // it; a dialog border cannot be minimised or maximised either; a tool
    // window has only the close box in its title bar, and is an ordinary
    // window to the window manager, so task bars list it.
    void SetBorderStyle(TFormBorderStyle style);
    // Controls are laid out in pixels of the design font ("MS Sans Serif"
    // 8 points); where the font actually used is larger, every bound is
    // scaled by how much larger it is, so that no text gets clipped.
    double ScaleX() const { return scaleX_; }
    double ScaleY() const { return scaleY_; }
    // Where the form appears: ScreenCenter on its first showing,
    // MainFormCenter on every showing.
    void SetPosition(TPosition position) { position_ = position; }
    // Places the window's outer top-left corner on the screen.
    void MoveTo(int left, int top);
    // Where the window is, in screen pixels: its outer top-left corner and
    // the size of its inside (menu bar included), as it is when neither
    // maximised nor minimised.
    QRect WindowPlace() const;
    bool Maximized() const;
    // Puts the window there (kept from an earlier run, say), moved and
    // shrunk where needed into the available area of the screen it would
    // mostly be on (the primary one when it is on none); the form's own
    // Position no longer moves it.
    void SetWindowPlace(const QRect& place, bool maximized = false);
    // The largest inside size of at most `wanted` that keeps its
    // proportions and lets the whole window, frame included, fit in the
    // available area of its screen.
    QSize FitOnScreen(QSize wanted) const;
    void SetMenuBar(QMenuBar* bar);

    void Show();
    void Hide();
    bool Showing() const;
    // Asks the form to close: OnCloseQuery may refuse, OnClose may keep it
    // open; closing the main form ends the program.
    void Close();
    // Shows the form and runs messages until it is hidden; returns ModalResult.
    // Escape closes a modal form as its close box does. Meanwhile the form
    // is a dialog of the main form without a minimise button, so that it
    // never goes out of sight alone while it blocks the main form. A window that the
    // window system does not put on screen raises an error instead of
    // leaving the caller in a loop nobody can end.
    int ShowModal();
    bool Modal() const { return modalLoop_ != nullptr; }
    int ModalResult() const { return modalResult_; }
    // A non-zero result closes a modal form.
    void SetModalResult(int result);

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    // A drag of local files over the form asks OnDragOver (Accept starts
    // false; the drag shows the "no drop" cursor unless it is set); a drop
    // the form accepted runs OnDragDrop. Drags of anything but local files
    // are refused without asking.
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;

    // Enter and Escape as a dialog takes them: the focused push button, or
    // else the default button, for Enter; the cancel button for Escape.
    // False when the key is neither or no button takes it.
    bool DialogKey(int key);

    // Applies the tab orders, runs every owned component's Loaded in
    // creation order, then OnCreate.
    void FinishCreate();

private:
    friend class FormWindow;
    void WindowShown();
    bool OnScreen() const;
    QSize FrameExtra() const;

    FormWindow* window_;
    AlignContainer* client_;
    TPosition position_ = TPosition::Designed;
    bool placed_ = false;
    QSize clientSize_;
    bool fixedSize_ = false;
    double scaleX_ = 1.0;
    double scaleY_ = 1.0;
    QEventLoop* modalLoop_ = nullptr;
    int modalResult_ = mrNone;
};

} // namespace tk
