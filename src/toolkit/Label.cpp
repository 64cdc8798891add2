/*
 * Puts text on a QLabel. Changes of caption, font or autosize end in BoundsSet, which refits the
 * widget to its text while autosize is on. Mouse clicks and calls from code meet in Click, which
 * runs OnClick through Dispatch. The text colour is looked up by palette role, so it depends on
 * both the palette and the role last set.
 */
#include "toolkit/Label.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>

#include "toolkit/Dispatch.h"
#include "toolkit/WinControl.h"

namespace tk {

// A QLabel that reports a click (press and release on it, left button).
class LabelWidget : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QLabel::mouseReleaseEvent(event);
        // Qt sends the release to the widget that took the press, even when the pointer has left
        // it, so letting go outside the label must be ruled out here.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick)
            onClick();
    }
};

TLabel::TLabel(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TControl(Owner, Parent, std::move(Name)), label_(new LabelWidget(ParentWidget()))
{
    SetWidget(label_);
    // QLabel would otherwise detect rich text by itself, and a caption such as "<b>x</b>" would
    // lose its tags.
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_->onClick = [this] { Click(); };
}

QString TLabel::Caption() const { return label_->text(); }
void TLabel::SetCaption(const QString& caption)
{
    label_->setText(caption);
    BoundsSet();
}

void TLabel::BoundsSet()
{
    if (autoSize_)
        label_->adjustSize();
}

void TLabel::SetAutoSize(bool autoSize)
{
    autoSize_ = autoSize;
    // Switching autosize off leaves the label at its present size, since BoundsSet then does
    // nothing.
    BoundsSet();
}

void TLabel::SetWordWrap(bool wordWrap) { label_->setWordWrap(wordWrap); }

void TLabel::SetBold(bool bold)
{
    QFont font = label_->font();
    font.setBold(bold);
    label_->setFont(font);
    BoundsSet();
}

void TLabel::SetFont(const QString& family, int pixelHeight)
{
    QFont font(family);
    font.setPixelSize(pixelHeight);
    label_->setFont(font);
    BoundsSet();
}

void TLabel::SetFontColor(const QColor& color)
{
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, color);
    label_->setPalette(palette);
    // SetLinkColor may have left the role at Link, which would hide the colour just set.
    label_->setForegroundRole(QPalette::WindowText);
}

void TLabel::SetLinkColor() { label_->setForegroundRole(QPalette::Link); }

void TLabel::SetFaceBackground()
{
    label_->setBackgroundRole(QPalette::Window);
    label_->setAutoFillBackground(true);
}

void TLabel::SetHandCursor() { label_->setCursor(Qt::PointingHandCursor); }

QString TLabel::Hint() const { return label_->toolTip(); }
void TLabel::SetHint(const QString& hint) { label_->setToolTip(hint); }

void TLabel::Click()
{
    Dispatch([this] {
        if (OnClick)
            OnClick(this);
    });
}

QColor TLabel::FontColor() const { return label_->palette().color(label_->foregroundRole()); }

QColor WindowTextColor() { return QApplication::palette().color(QPalette::WindowText); }

} // namespace tk
