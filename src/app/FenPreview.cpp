/*
 * Loads one picture per call, sizes the window from it unless the user has already chosen a size,
 * and compares sizes once the modal window closes to learn whether the user has now chosen one.
 */
#include "app/FenPreview.h"

#include <QFile>

using namespace std::placeholders;

namespace {
const QSize kSmallestOpening(240, 180);
} // namespace

TFPreview::TFPreview(tk::TComponent* Owner) : tk::TForm(Owner, "FPreview")
{
    SetCaption(QStringLiteral("Image : "));
    MoveTo(383, 312);
    Image1 = new tk::TImage(this, this, "Image1");
    Image1->SetAlign(tk::TAlign::Client);
    Image1->SetStretch(true);
    Image1->SetCenter(true);
    SetClientSize(395, 353);
    Image1->OnDblClick = std::bind(&TFPreview::Image1DblClick, this, _1);
}

void TFPreview::ShowImage(const std::string& path)
{
    Image1->LoadFromFile(path);
    SetCaption(QFile::decodeName(path.c_str()));
    // A tiny picture still gets a window its title bar can be read on.
    if (!UserSized)
        SetWindowPlace(
            QRect(WindowPlace().topLeft(), FitOnScreen(Image1->Picture().Size()).expandedTo(kSmallestOpening)));
    // Read back after the placing above, so that only a change made while the preview is open
    // counts as the user's.
    const QSize opened = WindowPlace().size();
    OpenedThisRun = true;
    ShowModal();
    UserSized = UserSized || WindowPlace().size() != opened;
}

void TFPreview::Image1DblClick(tk::TComponent*) { Close(); }
