// Opens one photo in the preview as a user does, through the real main
// window: a row for the photo, selected, double-clicked; the program ends
// as soon as the preview has painted it. With --baseline it does all of
// that but the double-click, so that the difference of the two runs (timed
// by hyperfine, peak memory by /usr/bin/time) is the preview's own.
//   preview_bench [--baseline] <photo>
#include <cstdio>
#include <cstring>
#include <string>

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "app/FenMain.h"
#include "app/FenPreview.h"
#include "app/Startup.h"
#include "toolkit/Application.h"
#include "toolkit/MessageBox.h"

namespace {

// Ends the preview once its picture has been painted.
class ClosesAfterPaint : public QObject {
public:
    explicit ClosesAfterPaint(TFPreview& preview) : preview_(preview) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            static_cast<QWidget*>(watched)->removeEventFilter(this);
            QTimer::singleShot(0, [this] { preview_.Close(); });
        }
        return false;
    }

private:
    TFPreview& preview_;
};

} // namespace

int main(int argc, char** argv)
{
    const bool baseline = argc == 3 && std::strcmp(argv[1], "--baseline") == 0;
    if (argc != 2 && !baseline) {
        std::fprintf(stderr, "usage: preview_bench [--baseline] <photo>\n");
        return 2;
    }
    const std::string photo = argv[argc - 1];
    const std::size_t slash = photo.rfind('/');
    if (slash == std::string::npos) {
        std::fprintf(stderr, "preview_bench: give the photo's full path\n");
        return 2;
    }
    QApplication qt(argc, argv);
    bool failed = false;
    tk::SetMessagePresenter([&](tk::TMsgIcon, const QString&, const QString& text) {
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        failed = true;
    });
    tk::TApplication application;
    const TProgramWindows windows = CreateProgramForms();
    TFMain* const FMain = windows.main;
    TFPreview* const FPreview = windows.preview;
    FMain->Show();
    FMain->ListView1->AddRow(photo.substr(0, slash + 1), photo.substr(slash + 1));
    FMain->ListView1->SetSelected(0, true);
    QCoreApplication::processEvents();

    auto* view = qobject_cast<QAbstractItemView*>(FMain->ListView1->Widget());
    const QPoint row = view->visualRect(view->model()->index(0, 0)).center();
    ClosesAfterPaint closer(*FPreview);
    FPreview->Image1->Widget()->installEventFilter(&closer);
    if (!baseline)
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row);
    return failed ? 1 : 0;
}
