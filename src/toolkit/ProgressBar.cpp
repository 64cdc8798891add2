/*
 * Wraps a Qt progress bar whose range starts at 0, and keeps both the maximum and the position in
 * the values Qt draws as a plain bar.
 */
#include "toolkit/ProgressBar.h"

#include <QProgressBar>

#include <algorithm>

namespace tk {

TProgressBar::TProgressBar(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TControl(Owner, Parent, std::move(Name)), bar_(new QProgressBar(ParentWidget()))
{
    SetWidget(bar_);
    bar_->setRange(0, 100);
    bar_->setValue(0);
}

int TProgressBar::Max() const { return bar_->maximum(); }
// If the current value lies above the new maximum, Qt resets the bar, so set the position after
// the maximum.
void TProgressBar::SetMax(int max) { bar_->setRange(0, std::max(max, 1)); }
int TProgressBar::Position() const { return bar_->value(); }
void TProgressBar::SetPosition(int position) { bar_->setValue(std::clamp(position, 0, bar_->maximum())); }

} // namespace tk
