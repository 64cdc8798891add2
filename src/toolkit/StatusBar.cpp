#include "toolkit/StatusBar.h"

#include <QLabel>
#include <QStatusBar>

#include "toolkit/WinControl.h"

namespace tk {

namespace {
constexpr int kRedrawIntervalMs = 50;
}

TStatusBar::TStatusBar(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TControl(Owner, Parent, std::move(Name)),
      panel_(new QLabel),
      redraw_(panel_, kRedrawIntervalMs, [this] { panel_->setText(text_); })
{
    auto* bar = new QStatusBar(ParentWidget());
    bar->setSizeGripEnabled(true);
    panel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The panel spans the bar whatever its text, so a new text never
    // changes the bar's layout.
    panel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bar->addWidget(panel_, 1); // the bar takes it over
    SetWidget(bar);
}

void TStatusBar::SetPanelText(const QString& text)
{
    text_ = text;
    redraw_.Request();
}

} // namespace tk
