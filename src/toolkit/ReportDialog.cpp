/*
 * Builds a modal-style report box with an icon, a summary and an optional scrolling list, and lets
 * its text be copied. The constructor creates the list only when there are details; Text and the
 * key handler both test details_ for that reason.
 */
#include "toolkit/ReportDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tk {

TReportDialog::TReportDialog(TMsgIcon icon, const QString& title, const QString& summary, const QString& details,
                             QWidget* parent)
    : QDialog(parent), summary_(summary)
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* iconLabel = new QLabel(this);
    const QStyle::StandardPixmap pixmap =
        icon == TMsgIcon::Error ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxInformation;
    // The style gives the icon size, so the icon matches the platform's own message boxes.
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    iconLabel->setPixmap(style()->standardIcon(pixmap, nullptr, this).pixmap(side, side));
    iconLabel->setAlignment(Qt::AlignTop);
    top->addWidget(iconLabel);
    auto* text = new QLabel(summary, this);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    top->addWidget(text, 1);
    layout->addLayout(top);
    if (!details.isEmpty()) {
        details_ = new QPlainTextEdit(details, this);
        details_->setReadOnly(true);
        details_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        // Room for about ten lines of eighty characters; the rest scrolls.
        const QFontMetrics metrics(details_->font());
        // Only a minimum: the stretch factor below gives the list the extra height when the box is
        // enlarged.
        details_->setMinimumSize(metrics.averageCharWidth() * 80, metrics.lineSpacing() * 10);
        layout->addWidget(details_, 1);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    // Keeps the list from taking the first focus, so that Enter closes the box and Ctrl+C reaches
    // keyPressEvent.
    buttons->button(QDialogButtonBox::Ok)->setFocus();
}

QString TReportDialog::Text() const
{
    return details_ ? summary_ + QStringLiteral("\n") + details_->toPlainText() : summary_;
}

void TReportDialog::keyPressEvent(QKeyEvent* event)
{
    // Keys arrive here when the focused child leaves them unhandled, as the button does with
    // Ctrl+C. The null test must come before the selection is read.
    if (event->matches(QKeySequence::Copy) && !(details_ && details_->textCursor().hasSelection())) {
        QApplication::clipboard()->setText(Text());
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace tk
