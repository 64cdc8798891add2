/*
 * Wraps an AlignGroupBox as a container control: the box gets a callback that runs Resized, and
 * its title holds the caption.
 */
#include "toolkit/GroupBox.h"

namespace tk {

TGroupBox::TGroupBox(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TWinControl(Owner, Parent, std::move(Name)), box_(new AlignGroupBox(ParentWidget(), [this] { Resized(); }))
{
    SetWidget(box_);
}

QString TGroupBox::Caption() const { return box_->title(); }
void TGroupBox::SetCaption(const QString& caption) { box_->setTitle(caption); }

} // namespace tk
