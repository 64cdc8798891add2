#pragma once
#include <string>

#include "toolkit/Control.h"
#include "toolkit/Picture.h"

namespace tk {

class PictureWidget;

// A picture display. With Stretch the picture is scaled to fit the control
// (see FittedPlacement), redone at every size; without it the picture keeps
// its own size, centred when Center is set, else at the top left.
class TImage : public TControl {
public:
    TImage(TComponent* Owner, TWinControl* Parent, std::string Name);

    const TPicture& Picture() const;
    void SetPicture(const TPicture& picture);
    // Loads the file into the picture (TPicture::LoadFromFile); on failure
    // the error goes up and the control keeps its picture.
    void LoadFromFile(const std::string& path);

    void SetStretch(bool stretch);
    void SetCenter(bool center);
    // Where the picture is drawn now, in the control's pixels.
    QRect PictureRect() const;

    TNotifyEvent OnDblClick;

private:
    PictureWidget* widget_;
};

} // namespace tk
