#pragma once
#include "about/AboutSettings.h"
#include "toolkit/Component.h"

// The about box a window carries: its settings, and Execute, which shows
// them in a fresh modal about window.
class TAboutBox : public tk::TComponent, public TAboutSettings {
public:
    explicit TAboutBox(tk::TComponent* Owner, std::string Name = {});

    // Builds the about window, shows it modally and destroys it when it
    // closes, whatever happens while it is shown.
    void Execute();
};
