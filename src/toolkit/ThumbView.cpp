/*
 * Wraps a ThumbArea as a toolkit control. AddFile does the loading: it sizes the picture for the
 * screen, builds the Thumb and hands it to the area, which owns the list; the getters read it back
 * from there.
 */
#include "toolkit/ThumbView.h"

#include <QFile>

#include "toolkit/ThumbArea.h"
#include "toolkit/ThumbGrid.h"
#include "toolkit/ThumbPicture.h"
#include "toolkit/WinControl.h"

namespace tk {
namespace {

// Without a slash, rfind's npos plus 1 wraps to 0, which keeps the whole path.
QString FileNamePart(const std::string& path) { return QFile::decodeName(path.substr(path.rfind('/') + 1).c_str()); }

const char* const kUnreadable = "Le fichier n'est pas une image JPEG lisible.";

} // namespace

TThumbView::TThumbView(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TControl(Owner, Parent, std::move(Name)), area_(new ThumbArea(ParentWidget()))
{
    SetWidget(area_);
}

void TThumbView::Clear() { area_->Clear(); }

void TThumbView::AddFile(const std::string& path, const QString& whyNoPicture)
{
    const qreal ratio = area_->devicePixelRatioF();
    const QSize room = area_->PictureBox();
    // In screen pixels: a room of 96 x 76 at a ratio of 1.5 takes a picture of up to 144 x 114.
    // The ratio set on it below brings it back to 96 x 76 when drawn.
    const QSize box(static_cast<int>(room.width() * ratio), static_cast<int>(room.height() * ratio));
    Thumb thumb{path, FileNamePart(path), LoadThumbPicture(path, box), {}};
    if (thumb.picture.isNull())
        thumb.failure = whyNoPicture.isEmpty() ? QString(kUnreadable) : whyNoPicture;
    else
        thumb.picture.setDevicePixelRatio(ratio);
    area_->Append(std::move(thumb));
}

int TThumbView::PreviewPixels() const { return qRound(ThumbGrid::kCell * area_->devicePixelRatioF()); }

void TThumbView::Refresh()
{
    area_->Relayout();
    // Relayout only schedules a paint; repaint does it at once.
    area_->viewport()->repaint();
}

int TThumbView::Count() const { return static_cast<int>(area_->Thumbs().size()); }
// An index out of range throws here and in the next three; the references last until the list
// changes.
const std::string& TThumbView::Path(int index) const { return area_->Thumbs().at(index).path; }
const QString& TThumbView::Title(int index) const { return area_->Thumbs().at(index).title; }
const QImage& TThumbView::Picture(int index) const { return area_->Thumbs().at(index).picture; }
const QString& TThumbView::Failure(int index) const { return area_->Thumbs().at(index).failure; }
int TThumbView::Selected() const { return area_->Selected(); }
QRect TThumbView::CellRect(int index) const { return area_->CellOnScreen(index); }
QWidget* TThumbView::Viewport() const { return area_->viewport(); }

} // namespace tk
