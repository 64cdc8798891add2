#pragma once
#include <string>

#include "toolkit/Form.h"
#include "toolkit/Image.h"

// The modal preview of one listed image, scaled to fit. Created once at
// start-up and reused; the picture stays loaded until the next preview.
class TFPreview : public tk::TForm {
public:
    explicit TFPreview(tk::TComponent* Owner);

    tk::TImage* Image1;
    // Once the user has resized the preview, it keeps that size; until then
    // it opens at its picture's size, shrunk to fit the screen.
    bool UserSized = false;
    // Whether it has been shown since the start: only then has its place
    // anything new to keep.
    bool OpenedThisRun = false;

    // Loads the image file at `path` and shows it modally, captioned with
    // the path. A file that cannot be opened raises its error before
    // anything is shown.
    void ShowImage(const std::string& path);

    void Image1DblClick(tk::TComponent* Sender);
};
