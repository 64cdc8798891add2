#pragma once
#include <cstdint>

#include "toolkit/Bevel.h"
#include "toolkit/Button.h"
#include "toolkit/Form.h"
#include "toolkit/Image.h"
#include "toolkit/Label.h"

struct TAboutSettings;

// The about window: the box's picture, name, version, copyright, address
// and legal notice, with "Infos Système..." and "OK". Lives for one showing.
class TAboutWnd final : public tk::TForm {
public:
    // Builds the window from the box's settings; the box (Owner) owns it.
    TAboutWnd(tk::TComponent* Owner, const TAboutSettings& Settings);

    tk::TBevel* bvlOuter;
    tk::TImage* imgApp;
    tk::TLabel* lblAppName;
    tk::TLabel* lblVersionInfo;
    tk::TLabel* lblVersion;
    tk::TLabel* lblCopyright;
    tk::TLabel* lblUrl;
    tk::TBevel* bvlSep;
    tk::TLabel* lblWarning;
    tk::TButton* btnSysInfo;
    tk::TButton* btnOk;

    void FormCreate(tk::TComponent* Sender);
    void btnSysInfoClick(tk::TComponent* Sender);
    void lblUrlClick(tk::TComponent* Sender);

private:
    void CreateControls();
    void FitPicture(const tk::TPicture& picture);
};

// The window's caption for a program's name: "A propos de Tavelune",
// "A propos d'Ulysse"; "A propos" without a name.
QString AboutCaption(const QString& name);

// The version text of a version block's file version words, as
// `tavelune --version` prints it: "1.4.0"; a fourth number only when it is
// not 0 ("1.4.0.7").
QString VersionText(std::uint32_t versionMS, std::uint32_t versionLS);
