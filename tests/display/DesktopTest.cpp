// The program's windows on a desktop: a real X server (xvfb-run) with a
// window manager (openbox, through with-openbox), which decides what task
// bars list and what the user can minimise. What the window manager says is
// read from the server, as a task bar or a pager reads it.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include "XInput.h"
#include "app/FenPreview.h"
#include "app/ProgramFixture.h"
#include "app/Startup.h"
#include "batch/FenStatus.h"
#include "config/FenConfig.h"
#include "conversion/StandInConverter.h"
#include "imaging/JpegEncoder.h"
#include "imaging/TestPictures.h"
#include "support/TextFile.h"
#include "toolkit/MessageBox.h"

namespace {

constexpr int kPatienceMs = 10000;

xcb_connection_t* X() { return qApp->nativeInterface<QNativeInterface::QX11Application>()->connection(); }

xcb_atom_t Atom(const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(X(), xcb_intern_atom(X(), 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    free(reply);
    return atom;
}

// A property of 32-bit values (windows, atoms, numbers); empty when unset.
std::vector<uint32_t> Property(xcb_window_t window, const char* name)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        X(), xcb_get_property(X(), 0, window, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
    std::vector<uint32_t> values;
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    free(reply);
    return values;
}

bool Has(const std::vector<uint32_t>& values, uint32_t value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

xcb_window_t Root() { return xcb_setup_roots_iterator(xcb_get_setup(X())).data->root; }
xcb_window_t Id(tk::TForm* form) { return static_cast<xcb_window_t>(form->Widget()->winId()); }
bool Exposed(tk::TForm* form)
{
    const QWindow* window = form->Widget()->windowHandle();
    return window && window->isExposed();
}
// Listed by the window manager, as task bars and pagers find windows.
bool Listed(tk::TForm* form) { return Has(Property(Root(), "_NET_CLIENT_LIST"), Id(form)); }

testing_support::Bytes Jpeg(int width, int height)
{
    std::vector<std::uint8_t> out;
    if (!imaging::EncodeJpeg(imaging::test::Filled(width, height, {200, 30, 30}), 90, {}, out))
        throw std::runtime_error("cannot encode");
    return out;
}

class OnTheDesktop : public ProgramFixture {
protected:
    testing_support::TempFolder temp;

    void SetUp() override
    {
        ProgramFixture::SetUp();
        ASSERT_NE(qApp->nativeInterface<QNativeInterface::QX11Application>(), nullptr) << "needs an X server";
        ASSERT_FALSE(Property(Root(), "_NET_SUPPORTING_WM_CHECK").empty()) << "needs a window manager";
        ASSERT_TRUE(QTest::qWaitFor([this] { return Exposed(FMain) && Listed(FMain); }, kPatienceMs));
    }
    // Runs `check` from the message loop of whatever runs meanwhile (a
    // modal show, a batch run's wait), once `ready` holds; `check` ends it.
    void Once(std::function<bool()> ready, std::function<void()> check)
    {
        auto* poll = new QTimer(FMain->Widget());
        QObject::connect(poll, &QTimer::timeout, [poll, ready, check] {
            if (!ready())
                return;
            poll->stop();
            poll->deleteLater();
            check();
        });
        poll->start(10);
    }
};

// While a run goes on, the main window is hidden and the progress window is
// the program's only window: it is listed as an ordinary window, so a task
// bar shows the program, and it keeps its fixed size and has no maximise.
TEST_F(OnTheDesktop, TheProgressWindowIsListedAsAnOrdinaryWindowDuringARun)
{
    testing_support::WriteBytes(temp / "a.jpg", Jpeg(40, 30));
    const testing_support::ConverterGate gate(temp);
    Restart(
        {.converter = testing_support::WriteStandInScript(
             temp, "slow-nconvert", "[ -p '" + gate.path() + "' ] && cat '" + gate.path() + "' > /dev/null\nexit 0")});
    ASSERT_TRUE(QTest::qWaitFor([this] { return Exposed(FMain) && Listed(FMain); }, kPatienceMs));
    PasteFolder(temp.path());
    ASSERT_EQ(FMain->ListView1->Count(), 1);

    bool checked = false, listed = false, mainListed = true, normal = false, skipsTaskBar = true, maximise = true;
    std::vector<uint32_t> hints;
    Once([this] { return FStatus->Showing(); },
         [&] {
             listed = QTest::qWaitFor([this] { return Listed(FStatus) && !Listed(FMain); }, kPatienceMs);
             mainListed = Listed(FMain);
             normal = Property(Id(FStatus), "_NET_WM_WINDOW_TYPE") ==
                 std::vector<uint32_t>{Atom("_NET_WM_WINDOW_TYPE_NORMAL")};
             skipsTaskBar = Has(Property(Id(FStatus), "_NET_WM_STATE"), Atom("_NET_WM_STATE_SKIP_TASKBAR"));
             maximise = Has(Property(Id(FStatus), "_NET_WM_ALLOWED_ACTIONS"), Atom("_NET_WM_ACTION_MAXIMIZE_HORZ"));
             hints = Property(Id(FStatus), "WM_NORMAL_HINTS");
             checked = true;
             gate.Release();
             ::unlink(gate.path().c_str());
         });
    FMain->Button1->Click(); // "Traiter", to the end of the run
    ASSERT_TRUE(checked);
    EXPECT_TRUE(listed) << "the progress window is missing from the window manager's list";
    EXPECT_FALSE(mainListed);
    EXPECT_TRUE(normal) << "not an ordinary window to the window manager";
    EXPECT_FALSE(skipsTaskBar);
    EXPECT_FALSE(maximise);
    ASSERT_GE(hints.size(), 9u);
    EXPECT_TRUE((hints[0] & 16) && (hints[0] & 32)) << "no minimum and maximum size";
    EXPECT_EQ(hints[5], hints[7]) << "resizable";
    EXPECT_EQ(hints[6], hints[8]) << "resizable";
    EXPECT_TRUE(QTest::qWaitFor([this] { return Listed(FMain) && !Listed(FStatus); }, kPatienceMs));
}

// The modal preview blocks the main window: it must not go out of sight
// on its own. Its frame asks for no minimise button (_MOTIF_WM_HINTS, which
// most window managers follow), and it is a dialog of the main window
// (WM_TRANSIENT_FOR), so that a minimise the window manager makes anyway
// (openbox keeps the button) takes the main window along, and restoring the
// main window, as a task bar does, brings the preview back with it.
TEST_F(OnTheDesktop, TheModalPreviewIsMinimisedAndRestoredTogetherWithTheMainWindow)
{
    testing_support::WriteBytes(temp / "a.jpg", Jpeg(40, 30));
    bool checked = false, previewHidden = false, mainHidden = false, bothBack = false;
    std::vector<uint32_t> transientFor, motif;
    Once([this] { return FPreview->Modal() && Exposed(FPreview) && Listed(FPreview); },
         [&] {
             transientFor = Property(Id(FPreview), "WM_TRANSIENT_FOR");
             motif = Property(Id(FPreview), "_MOTIF_WM_HINTS");
             QProcess::execute("xdotool", {"windowminimize", QString::number(Id(FPreview))});
             previewHidden = QTest::qWaitFor([this] { return !Exposed(FPreview); }, kPatienceMs);
             mainHidden = QTest::qWaitFor([this] { return !Exposed(FMain); }, kPatienceMs);
             QProcess::execute("xdotool", {"windowactivate", QString::number(Id(FMain))});
             bothBack = QTest::qWaitFor([this] { return Exposed(FPreview) && Exposed(FMain); }, kPatienceMs);
             checked = true;
             FPreview->Close();
         });
    FPreview->ShowImage(temp / "a.jpg");
    ASSERT_TRUE(checked);
    EXPECT_EQ(transientFor, std::vector<uint32_t>{Id(FMain)});
    ASSERT_GE(motif.size(), 3u);
    EXPECT_FALSE(motif[1] & 8) << "the frame may minimise the preview";
    EXPECT_FALSE(motif[2] & 0x20) << "the frame shows a minimise button";
    EXPECT_TRUE(previewHidden);
    EXPECT_TRUE(mainHidden) << "the preview was minimised alone, leaving the main window blocked";
    EXPECT_TRUE(bothBack) << "restoring the main window did not bring the preview back";
}

// A path typed into the folder edit is scanned once the typing pauses, and
// every key reaches the edit, those typed while the end-of-scan box is up
// included: the first of them closes the box.
TEST_F(OnTheDesktop, ATypedPathIsScannedOnceAndKeepsEveryKeyEvenWhileItsBoxIsUp)
{
    const std::string photos = temp.folder("photos");
    temp.folder("photos/sub");
    for (const char* name : {"photos/a.jpg", "photos/b.jpg", "photos/sub/c.jpg"})
        testing_support::WriteBytes(temp / name, Jpeg(40, 30));
    const tk::TMessagePresenter recorder = tk::SetMessagePresenter({}); // the real boxes
    std::vector<std::string> scanned;
    tk::TNotifyEvent begin = FMain->ScruteDossier1->OnExecute;
    FMain->ScruteDossier1->OnExecute = [&](tk::TComponent* sender) {
        scanned.push_back(FMain->ScruteDossier1->Dossier);
        begin(sender);
    };
    int boxesSeen = 0;
    QTimer typist;
    QObject::connect(&typist, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->windowHandle() || !box->windowHandle()->isExposed() || box->property("seen").toBool())
            return;
        box->setProperty("seen", true);
        if (++boxesSeen == 1)
            TypeText("/sub"); // goes on typing while the first scan's box is up
        else
            QProcess::execute("xdotool", {"key", "Return"});
    });
    typist.start(10);
    // Ends a box that is still up after a long while, so that keys the box
    // swallowed fail the test instead of hanging it.
    bool rescued = false;
    QTimer::singleShot(4 * kPatienceMs, FMain->Widget(), [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            rescued = true;
            box->reject();
        }
    });

    ClickThenKeys(FMain->JvDirectoryEdit1->Widget());
    TypeText(QString::fromStdString(photos));
    const bool settled = QTest::qWaitFor(
        [&] {
            return boxesSeen == 2 && !QApplication::activeModalWidget() && !FMain->JvDirectoryEdit1->ChangePending();
        },
        5 * kPatienceMs);
    typist.stop();
    tk::SetMessagePresenter(recorder);
    EXPECT_FALSE(rescued) << "a box swallowed the keys typed while it was up";
    ASSERT_TRUE(settled) << boxesSeen << " boxes";
    EXPECT_EQ(FMain->JvDirectoryEdit1->Text().toStdString(), photos + "/sub");
    EXPECT_EQ(scanned, (std::vector<std::string>{photos, photos + "/sub"}));
    ASSERT_EQ(FMain->ListView1->Count(), 1);
    EXPECT_EQ(FMain->ListView1->Row(0).SubItem, "c.jpg");
}

// Quit with "Vue Vignettes" chosen: the next start shows the thumbnails of
// the folder it scans, whether the folder comes as an argument or typed.
TEST_F(OnTheDesktop, ARestartInThumbnailViewShowsTheThumbnails)
{
    for (const char* name : {"a.jpg", "b.jpg"})
        testing_support::WriteBytes(temp / name, Jpeg(80, 60));
    FMain->RadioButton4->SetChecked(true);
    for (const bool asArgument : {true, false}) {
        FMain->Quitter1Click(FMain);
        Restart();
        ASSERT_TRUE(QTest::qWaitFor([this] { return Exposed(FMain); }, kPatienceMs));
        if (asArgument)
            OpenStartFolder(*FMain, {temp.path()});
        else
            PasteFolder(temp.path());
        tk::TThumbView& view = *FMain->JvThumbView1;
        const bool shown =
            QTest::qWaitFor([&] { return FMain->ListView1->Count() == 2 && view.Count() == 2; }, kPatienceMs);
        EXPECT_TRUE(shown) << asArgument;
        EXPECT_TRUE(FMain->RadioButton4->Checked()) << asArgument;
        EXPECT_TRUE(view.Widget()->isVisible()) << asArgument;
        EXPECT_FALSE(FMain->ListView1->Widget()->isVisible()) << asArgument;
        for (int i = 0; i < view.Count(); ++i)
            EXPECT_FALSE(view.Picture(i).isNull()) << asArgument << " " << i;
    }
}

} // namespace
