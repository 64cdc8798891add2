#include "toolkit/Label.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>

#include "toolkit/WinControl.h"

namespace tk {

TLabel::TLabel(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TControl(Owner, Parent, std::move(Name)), label_(new QLabel(ParentWidget()))
{
    SetWidget(label_);
}

QString TLabel::Caption() const { return label_->text(); }
void TLabel::SetCaption(const QString& caption)
{
    label_->setText(caption);
    label_->adjustSize();
}

void TLabel::SetFontBold(bool bold)
{
    QFont font = label_->font();
    font.setBold(bold);
    label_->setFont(font);
    label_->adjustSize();
}

QColor TLabel::FontColor() const { return label_->palette().color(QPalette::WindowText); }
void TLabel::SetFontColor(const QColor& color)
{
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, color);
    label_->setPalette(palette);
}

QColor WindowTextColor() { return QApplication::palette().color(QPalette::WindowText); }

} // namespace tk
