#pragma once
#include "toolkit/Component.h"

// Shows the program's about window.
// A shell: it shows nothing yet; the about window comes later.
class TAboutBox : public tk::TComponent {
public:
    explicit TAboutBox(tk::TComponent* Owner, std::string Name = {});
};
