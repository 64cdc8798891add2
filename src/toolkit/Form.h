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
enum class TPosition { Designed, ScreenCenter, MainFormCenter };
// Sizeable: the window system's usual frame. ToolWindow: a thin frame with
// a small title bar and only a close button, not resizable.
enum class TBorderStyle { Sizeable, ToolWindow };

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
    // Sizes in design pixels, scaled like every control's bounds.
    void SetClientSize(int width, int height);
    // Controls are laid out in pixels of the design font ("MS Sans Serif"
    // 8 points); where the font actually used is larger, every bound is
    // scaled by how much larger it is, so that no text gets clipped.
    double ScaleX() const { return scaleX_; }
    double ScaleY() const { return scaleY_; }
    // Where the form appears: ScreenCenter on its first showing,
    // MainFormCenter on every showing.
    void SetPosition(TPosition position) { position_ = position; }
    void SetBorderStyle(TBorderStyle style);
    void SetMenuBar(QMenuBar* bar);

    void Show();
    void Hide();
    bool Showing() const;
    // Paints the whole window now, without waiting for the message loop.
    void Repaint();
    // Asks the form to close: OnCloseQuery may refuse, OnClose may keep it
    // open; closing the main form ends the program.
    void Close();
    // Shows the form and runs messages until it is hidden; returns ModalResult.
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

    FormWindow* window_;
    AlignContainer* client_;
    TPosition position_ = TPosition::Designed;
    bool placed_ = false;
    double scaleX_ = 1.0;
    double scaleY_ = 1.0;
    QEventLoop* modalLoop_ = nullptr;
    int modalResult_ = mrNone;
};

} // namespace tk
