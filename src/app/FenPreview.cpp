#include "app/FenPreview.h"

#include <QFile>

using namespace std::placeholders;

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
    ShowModal();
}

void TFPreview::Image1DblClick(tk::TComponent*) { Close(); }
