#pragma once
#include "toolkit/Component.h"

// Shows the program's about window.
class TAboutBox : public tk::TComponent {
public:
    explicit TAboutBox(tk::TComponent* Owner, std::string Name = {});
};
