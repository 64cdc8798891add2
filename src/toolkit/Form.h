#pragma once
#include <functional>
#include <string>

#include <QString>

#include "toolkit/AlignContainer.h"
#include "toolkit/WinControl.h"

class QEventLoop;
class QMenuBar;

namespace tk {

class FormWindow;

enum class TCloseAction { None, Hide };
enum class TPosition { Designed, ScreenCenter };
enum class TFormBorderStyle { Sizeable, Single };

inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;

using TCloseEvent = std::function<void(TComponent* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TComponent* Sender, bool& CanClose)>;

// A top-level window. Created hidden; its components are loaded, then its
// OnCreate runs (see TApplication::CreateForm).
class TForm : public TWinControl {
public:
    TForm(TComponent* Owner, std::string Name);
    ~TForm() override;

    QWidget* ClientWidget() const override;

    QString Caption() const;
    void SetCaption(const QString& caption);
    // Sizes in design pixels, scaled like every control's bounds. A form
    // given no size (or an empty one) is shown at a default design size.
    void SetClientSize(int width, int height);
    // A single border keeps the window at its size: the user cannot resize it.
    void SetBorderStyle(TFormBorderStyle style);
    // Controls are laid out in pixels of the design font ("MS Sans Serif"
    // 8 points); where the font actually used is larger, every bound is
    // scaled by how much larger it is, so that no text gets clipped.
    double ScaleX() const { return scaleX_; }
    double ScaleY() const { return scaleY_; }
    void SetPosition(TPosition position) { position_ = position; }
    void SetMenuBar(QMenuBar* bar);

    void Show();
    void Hide();
    // Asks the form to close: OnCloseQuery may refuse, OnClose may keep it
    // open; closing the main form ends the program.
    void Close();
    // Shows the form and runs messages until it is hidden; returns ModalResult.
    // Escape closes a modal form as its close box does. A window that the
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

    // Applies the tab orders, runs every owned component's Loaded in
    // creation order, then OnCreate.
    void FinishCreate();

private:
    friend class FormWindow;
    void WindowShown();
    bool OnScreen() const;

    FormWindow* window_;
    AlignContainer* client_;
    TPosition position_ = TPosition::Designed;
    bool placed_ = false;
    bool sized_ = false;
    bool fixedSize_ = false;
    double scaleX_ = 1.0;
    double scaleY_ = 1.0;
    QEventLoop* modalLoop_ = nullptr;
    int modalResult_ = mrNone;
};

} // namespace tk
