#pragma once
#include <QString>

#include "toolkit/Component.h"
#include "toolkit/Picture.h"

// The about box a window carries: its settings, and Execute, which shows
// them in a fresh modal about window.
class TAboutBox : public tk::TComponent {
public:
    explicit TAboutBox(tk::TComponent* Owner, std::string Name = {});

    QString AppName;
    QString Copyright;
    // The box's own copy: assigning a picture copies it.
    tk::TPicture Picture;
    QString Url;
    QString Warning;

    // Builds the about window, shows it modally and destroys it when it
    // closes, whatever happens while it is shown.
    void Execute();
};
