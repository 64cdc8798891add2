/*
 * Builds the about window from a settings value, sizes it around the picture and answers its two
 * clicks. The constructor creates the controls first, since the texts and FitPicture go through
 * the pointers that CreateControls sets, and it assigns the handlers before the closing
 * FinishCreate. The version does not come from the settings: FormCreate reads it from the running
 * executable. The address travels in the hint of lblUrl, where lblUrlClick picks it up again.
 */
#include "about/AboutFormU.h"

#include <QCoreApplication>

#include "about/AboutSettings.h"
#include "about/AboutTexts.h"
#include "about/SystemInformation.h"
#include "system/VersionBlock.h"
#include "toolkit/Cursor.h"
#include "toolkit/MessageBox.h"
#include "toolkit/OpenAddress.h"

using namespace std::placeholders;

namespace {

// The box's name for the program, or the application's own.
QString ProgramName(const TAboutSettings& settings)
{
    return settings.AppName.isEmpty() ? QCoreApplication::applicationName() : settings.AppName;
}

// Sets the screen cursor back to the default on every way out.
struct HourGlass {
    HourGlass() { tk::SetScreenCursor(tk::TCursor::HourGlass); }
    ~HourGlass() { tk::SetScreenCursor(tk::TCursor::Default); }
};

} // namespace

QString AboutCaption(const QString& name)
{
    // This test has to come first: front() below needs at least one character.
    if (name.isEmpty())
        return QStringLiteral("A propos");
    // French elides "de" before a vowel, accented ones included ("É" is
    // "E" and an accent).
    const QChar letter = name.front().toLower();
    // "é" decomposes into "e" and a combining accent, so its first part is the bare vowel:
    // "Étoile" gives "A propos d'Étoile". A plain letter has no decomposition and gives an empty
    // string, in which case the letter itself is looked up.
    const QString parts = letter.decomposition();
    const bool elided = QStringLiteral("aeiouy").contains(parts.isEmpty() ? letter : parts.front());
    return (elided ? QStringLiteral("A propos d'") : QStringLiteral("A propos de ")) + name;
}

QString VersionText(std::uint32_t versionMS, std::uint32_t versionLS)
{
    QString text = QStringLiteral("%1.%2.%3").arg(versionMS >> 16).arg(versionMS & 0xFFFF).arg(versionLS >> 16);
    if (const std::uint32_t build = versionLS & 0xFFFF)
        text += QStringLiteral(".%1").arg(build);
    return text;
}

TAboutWnd::TAboutWnd(tk::TComponent* Owner, const TAboutSettings& Settings) : tk::TForm(Owner, "AboutWnd")
{
    SetBorderStyle(tk::TFormBorderStyle::Dialog);
    SetPosition(tk::TPosition::ScreenCenter);
    SetClientSize(341, 321);
    CreateControls();
    const QString name = ProgramName(Settings);
    SetCaption(AboutCaption(name));
    lblAppName->SetCaption(name);
    lblCopyright->SetCaption(Settings.Copyright);
    lblWarning->SetCaption(Settings.Warning);
    lblUrl->SetCaption(Settings.Url);
    lblUrl->SetHint(Settings.Url);
    // Needs the client size set above, because FitPicture adds its differences to the current
    // size.
    FitPicture(Settings.Picture);
    OnCreate = std::bind(&TAboutWnd::FormCreate, this, _1);
    btnSysInfo->OnClick = std::bind(&TAboutWnd::btnSysInfoClick, this, _1);
    lblUrl->OnClick = std::bind(&TAboutWnd::lblUrlClick, this, _1);
    FinishCreate();
}

// The bounds are laid out for the 341 by 321 client area set just before: bvlSep, lblWarning and
// btnOk all end at x = 333, which leaves the same margin of 8 as on the left. A change to the
// design size has to be carried through these numbers.
void TAboutWnd::CreateControls()
{
    constexpr int kTopRight = tk::akTop | tk::akRight;
    constexpr int kBottomRight = tk::akBottom | tk::akRight;

    bvlOuter = new tk::TBevel(this, this, "bvlOuter");
    bvlOuter->SetBounds(8, 8, 50, 201);

    imgApp = new tk::TImage(this, this, "imgApp");
    imgApp->SetBounds(9, 9, 48, 200);
    imgApp->SetCenter(true);

    lblAppName = new tk::TLabel(this, this, "lblAppName");
    lblAppName->SetBounds(68, 8, 0, 0);
    lblAppName->SetAnchors(kTopRight);

    lblVersionInfo = new tk::TLabel(this, this, "lblVersionInfo");
    lblVersionInfo->SetBounds(68, 24, 0, 0);
    lblVersionInfo->SetAnchors(kTopRight);
    lblVersionInfo->SetCaption(QStringLiteral("Version:"));

    lblVersion = new tk::TLabel(this, this, "lblVersion");
    lblVersion->SetBounds(148, 24, 0, 0);
    lblVersion->SetAnchors(kTopRight);
    lblVersion->SetBold(true);

    lblCopyright = new tk::TLabel(this, this, "lblCopyright");
    lblCopyright->SetAutoSize(false);
    lblCopyright->SetWordWrap(true);
    lblCopyright->SetBounds(68, 48, 225, 25);
    lblCopyright->SetAnchors(kTopRight);

    lblUrl = new tk::TLabel(this, this, "lblUrl");
    lblUrl->SetBounds(68, 80, 0, 0);
    lblUrl->SetAnchors(kTopRight);
    lblUrl->SetLinkColor();
    lblUrl->SetFaceBackground();
    lblUrl->SetHandCursor();

    bvlSep = new tk::TBevel(this, this, "bvlSep");
    bvlSep->SetShape(tk::TBevelShape::TopLine);
    bvlSep->SetBounds(8, 216, 325, 9);
    bvlSep->SetAnchors(tk::akLeft | tk::akRight | tk::akBottom);

    lblWarning = new tk::TLabel(this, this, "lblWarning");
    lblWarning->SetAutoSize(false);
    lblWarning->SetWordWrap(true);
    lblWarning->SetFont(QStringLiteral("Arial"), 9);
    lblWarning->SetBounds(8, 224, 325, 61);
    lblWarning->SetAnchors(tk::akLeft | tk::akRight | tk::akBottom);

    btnSysInfo = new tk::TButton(this, this, "btnSysInfo");
    btnSysInfo->SetBounds(164, 288, 89, 23);
    btnSysInfo->SetTabOrder(1);
    btnSysInfo->SetAnchors(kBottomRight);
    btnSysInfo->SetCaption(QStringLiteral("Infos Système..."));

    btnOk = new tk::TButton(this, this, "btnOk");
    btnOk->SetBounds(260, 288, 73, 23);
    btnOk->SetTabOrder(0);
    btnOk->SetAnchors(kBottomRight);
    btnOk->SetCaption(QStringLiteral("OK"));
    btnOk->SetDefault(true);
    btnOk->SetCancel(true);
    // The one button is both default and cancel, so confirming and dismissing end the window with
    // the same result.
    btnOk->ModalResult = tk::mrCancel;
}

// The image control takes the picture's width, and its height when that is
// taller; the window grows or shrinks by as much. Without a picture the
// image and its frame take no room and the window keeps its design size.
void TAboutWnd::FitPicture(const tk::TPicture& picture)
{
    // The design size, 48 by 200, is kept before the picture changes it. A picture of 100 by 250
    // makes the client area 341 + 52 by 321 + 50, or 393 by 371; one of 30 by 120 narrows it to
    // 323 and leaves the height at 321.
    int w0 = imgApp->Width();
    int h0 = imgApp->Height();
    if (!picture.Empty()) {
        imgApp->SetPicture(picture);
        imgApp->SetWidth(picture.Width());
        if (picture.Height() > imgApp->Height())
            imgApp->SetHeight(picture.Height());
    } else {
        imgApp->SetWidth(0);
        imgApp->SetHeight(0);
        bvlOuter->SetVisible(false);
        // With the image at 0 by 0, zeros here make both differences below 0; the old 48 and 200
        // would shrink the window.
        w0 = 0;
        h0 = 0;
    }
    SetClientSize(ClientSize().width() + imgApp->Width() - w0, ClientSize().height() + imgApp->Height() - h0);
    bvlOuter->SetWidth(imgApp->Width() + 2);
}

void TAboutWnd::FormCreate(tk::TComponent*)
{
    QString text;
    // VersionText returns at least three numbers, so an empty text means that no version block was
    // found. The "Version:" label is then hidden too, and does not stand before nothing.
    if (const std::optional<sys::FixedFileInfo> block = sys::RunningExecutableVersion())
        text = VersionText(block->FileVersionMS, block->FileVersionLS);
    lblVersion->SetCaption(text);
    lblVersionInfo->SetVisible(!text.isEmpty());
}

void TAboutWnd::btnSysInfoClick(tk::TComponent*)
{
    if (!StartSystemInformation())
        tk::ShowMessageBox(tk::TMsgIcon::Error, QStringLiteral("Erreur"), about_texts::SystemInformationFailed());
}

void TAboutWnd::lblUrlClick(tk::TComponent*)
{
    bool opened = false;
    {
        // The inner block ends the hourglass before an error box can open, so the message is shown
        // under the default cursor.
        const HourGlass wait;
        opened = tk::OpenAddress(lblUrl->Hint());
    }
    if (!opened)
        tk::ShowErrorBox(about_texts::AddressFailed(lblUrl->Hint()));
}
