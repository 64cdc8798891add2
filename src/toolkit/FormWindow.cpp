#include "toolkit/FormWindow.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QShowEvent>
#include <QUrl>

#include "toolkit/Dispatch.h"
#include "toolkit/Form.h"

namespace tk {

namespace {

// The local files of a drag. The path is taken from the URL's own bytes:
// a file name need not be valid UTF-8, and a decoded QString would lose it.
std::vector<std::string> LocalPaths(const QMimeData* data)
{
    std::vector<std::string> paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile() || !url.host().isEmpty())
            continue;
        const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        if (!path.isEmpty())
            paths.push_back(path.toStdString());
    }
    return paths;
}

} // namespace

FormWindow::FormWindow(TForm* form) : QWidget(nullptr, Qt::Window), form_(form) { setAcceptDrops(true); }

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
    if (!(event->modifiers() & ~Qt::KeypadModifier) && form_->DialogKey(event->key()))
        return;
    if (form_->Modal() && event->matches(QKeySequence::Cancel)) {
        Dispatch([this] { form_->Close(); });
        return;
    }
    QWidget::keyPressEvent(event);
}

bool FormWindow::FormAccepts(const std::vector<std::string>& paths)
{
    bool accept = false;
    if (!paths.empty() && form_->OnDragOver)
        Dispatch([&] { form_->OnDragOver(form_, paths, accept); });
    return accept;
}

void FormWindow::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void FormWindow::dragMoveEvent(QDragMoveEvent* event)
{
    if (FormAccepts(LocalPaths(event->mimeData())))
        event->acceptProposedAction();
    else
        event->ignore();
}

void FormWindow::dropEvent(QDropEvent* event)
{
    const std::vector<std::string> paths = LocalPaths(event->mimeData());
    if (!FormAccepts(paths) || !form_->OnDragDrop) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    Dispatch([&] { form_->OnDragDrop(form_, paths); });
}

} // namespace tk
