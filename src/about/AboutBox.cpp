#include "about/AboutBox.h"

#include <memory>

#include "about/AboutFormU.h"
#include "about/AboutTexts.h"

TAboutBox::TAboutBox(tk::TComponent* Owner, std::string Name)
    : tk::TComponent(Owner, std::move(Name)),
      Copyright(about_texts::DefaultCopyright()),
      Url(about_texts::DefaultUrl()),
      Warning(about_texts::DefaultWarning())
{
}

void TAboutBox::Execute()
{
    const std::unique_ptr<TAboutWnd> window = std::make_unique<TAboutWnd>(this);
    window->ShowModal();
}
