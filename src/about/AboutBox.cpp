#include "about/AboutBox.h"

TAboutBox::TAboutBox(tk::TComponent* Owner, std::string Name) : tk::TComponent(Owner, std::move(Name)) {}
