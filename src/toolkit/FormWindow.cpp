#include "toolkit/FormWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QShowEvent>

#include "toolkit/Dispatch.h"
#include "toolkit/Form.h"

namespace tk {

FormWindow::FormWindow(TForm* form) : QWidget(nullptr, Qt::Window), form_(form) {}

void FormWindow::closeEvent(QCloseEvent* event)
{
    // The form decides; it hides the window itself when it closes.
    event->ignore();
    Dispatch([this] { form_->Close(); });
}

void FormWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        form_->WindowShown();
}

void FormWindow::keyPressEvent(QKeyEvent* event)
{
    // Reaches here only when the focused control did not use the key.
    if (form_->Modal() && event->matches(QKeySequence::Cancel)) {
        Dispatch([this] { form_->Close(); });
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tk
