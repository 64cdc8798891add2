#pragma once
#include <QString>

#include "about/AboutTexts.h"
#include "toolkit/Picture.h"

// What an about window shows: the program's name (the application's own
// when empty), its picture, copyright, address and legal notice.
struct TAboutSettings {
    QString AppName;
    QString Copyright = about_texts::DefaultCopyright();
    // The settings' own copy: assigning a picture copies it.
    tk::TPicture Picture;
    QString Url = about_texts::DefaultUrl();
    QString Warning = about_texts::DefaultWarning();
};
