#include "toolkit/StatusBar.h"

#include <QLabel>
#include <QStatusBar>

#include "toolkit/WinControl.h"

namespace tk {

TStatusBar::TStatusBar(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TControl(Owner, Parent, std::move(Name))
{
    auto* bar = new QStatusBar(ParentWidget());
    bar->setSizeGripEnabled(true);
    panel_ = new QLabel(bar);
    panel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bar->addWidget(panel_, 1);
    SetWidget(bar);
}

QString TStatusBar::PanelText() const { return panel_->text(); }
void TStatusBar::SetPanelText(const QString& text) { panel_->setText(text); }

} // namespace tk
