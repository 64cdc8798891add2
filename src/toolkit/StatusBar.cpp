#include "toolkit/StatusBar.h"

#include <QLabel>
#include <QStatusBar>
#include <QTimer>

#include "toolkit/WinControl.h"

namespace tk {

namespace {
constexpr int kRedrawIntervalMs = 50;
}

TStatusBar::TStatusBar(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TControl(Owner, Parent, std::move(Name))
{
    auto* bar = new QStatusBar(ParentWidget());
    bar->setSizeGripEnabled(true);
    panel_ = new QLabel(bar);
    panel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The panel spans the bar whatever its text, so a new text never
    // changes the bar's layout.
    panel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bar->addWidget(panel_, 1);
    SetWidget(bar);
}

void TStatusBar::SetPanelText(const QString& text)
{
    text_ = text;
    if (!sinceShown_.isValid() || sinceShown_.elapsed() >= kRedrawIntervalMs) {
        ShowText();
    } else if (!showScheduled_) {
        showScheduled_ = true;
        QTimer::singleShot(kRedrawIntervalMs, panel_, [this] { ShowText(); });
    }
}

void TStatusBar::ShowText()
{
    showScheduled_ = false;
    sinceShown_.start();
    panel_->setText(text_);
}

} // namespace tk
