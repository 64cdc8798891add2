/*
 * Shows a picture through a PictureWidget, which holds the picture and its layout settings, so
 * nothing is kept twice here. Double clicks come back from the widget and run OnDblClick through
 * Dispatch.
 */
#include "toolkit/Image.h"

#include "toolkit/Dispatch.h"
#include "toolkit/Form.h"
#include "toolkit/PictureWidget.h"
#include "toolkit/WinControl.h"

namespace tk {

TImage::TImage(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TControl(Owner, Parent, std::move(Name)), widget_(new PictureWidget(ParentWidget()))
{
    SetWidget(widget_);
    widget_->onDoubleClick = [this] {
        Dispatch([this] {
            if (OnDblClick)
                OnDblClick(this);
        });
    };
}

const TPicture& TImage::Picture() const { return widget_->Picture(); }
void TImage::SetPicture(const TPicture& picture) { widget_->SetPicture(picture); }

void TImage::LoadFromFile(const std::string& path)
{
    // Loading goes into a local picture first: an exception leaves before SetPicture, so the
    // widget is not touched.
    TPicture picture;
    picture.LoadFromFile(path);
    widget_->SetPicture(picture);
}

void TImage::SetStretch(bool stretch) { widget_->SetStretch(stretch); }
void TImage::SetCenter(bool center) { widget_->SetCenter(center); }
QRect TImage::PictureRect() const { return widget_->PictureRect(); }

} // namespace tk
