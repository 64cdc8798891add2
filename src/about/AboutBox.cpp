/*
 * Runs a modal window that lives for a single Execute call.
 */
#include "about/AboutBox.h"

#include <memory>

#include "about/AboutFormU.h"

TAboutBox::TAboutBox(tk::TComponent* Owner, std::string Name) : tk::TComponent(Owner, std::move(Name)) {}

void TAboutBox::Execute()
{
    // The box passes itself twice, being both a component and the settings.
    const std::unique_ptr<TAboutWnd> window = std::make_unique<TAboutWnd>(this, *this);
    window->ShowModal();
}
