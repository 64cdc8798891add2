/*
 * Checks the about window from the outside: a test sets properties on a TAboutBox, builds a
 * TAboutWnd from it or calls Execute, then compares bounds, captions, drawn pixels and error boxes
 * with what it expects. Properties are set before the window is built, since its controls are
 * filled by the time its constructor returns. Error boxes land in the fixture's recorder, where an
 * empty list means that nothing was reported. The palette, the application name and the address
 * handler belong to the whole process, so the tests that change them put them back.
 */
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include "about/AboutBox.h"
#include "about/AboutFormU.h"
#include "about/AboutTexts.h"
#include "support/BoxRecorder.h"
#include "support/ScopedPath.h"
#include "support/StandInScript.h"
#include "support/TempFolder.h"
#include "toolkit/Application.h"
#include "toolkit/Cursor.h"

namespace {

using testing_support::ScopedPath;
using testing_support::TempFolder;
using testing_support::WriteStandInScript;

tk::TPicture PictureOf(int width, int height) { return tk::TPicture(QImage(width, height, QImage::Format_RGB888)); }

class AboutWindowTest : public testing::Test {
protected:
    tk::TApplication application;
    // Passed to each window twice, as its owner and as the source of its texts and picture. It is
    // constructed with the application's address, so the application has to be declared before it.
    TAboutBox* box = new TAboutBox(&application, "AboutBox1");
    testing_support::BoxRecorder boxes;
};

// Design sizes of the window and its controls for one picture.
struct SizingCase {
    // Becomes part of the test's name, where googletest accepts only letters, digits and
    // underscores.
    const char* name;
    QSize picture; // empty: none
    QSize client;
    // With a picture, at least 200 high: 30 x 100 gets an image of 30 x 200, while 40 x 260 keeps
    // its height.
    QRect image;
    // Two pixels wider than the image and 201 high in each case, even beside the picture that is
    // 260 high.
    QRect frame; // the frame's bounds, kept while hidden
    bool frameShown;
    // In the cases with a picture, its width less 48: 57 gives 9, 40 gives -8 and 30 gives -18.
    // The client width moves by the same amount, so 341 becomes 350, 333 or 323.
    int rightShift;  // of the controls anchored right
    int widthGrowth; // of those anchored left and right
    // The part of the picture's height above 200: 260 gives 60, and a client height of 321 + 60 =
    // 381. A lower picture does not pull the window in.
    int downShift;   // of those anchored to the bottom
};

// Found by googletest through argument-dependent lookup; without it a failing case would be
// reported as a dump of its bytes.
void PrintTo(const SizingCase& c, std::ostream* os) { *os << c.name; }

class PictureSizingTest : public AboutWindowTest, public testing::WithParamInterface<SizingCase> {};

TEST_P(PictureSizingTest, SizesTheWindowToThePicture)
{
    const SizingCase& c = GetParam();
    if (!c.picture.isEmpty())
        box->Picture = PictureOf(c.picture.width(), c.picture.height());
    TAboutWnd window(box, *box);
    EXPECT_EQ(window.ClientSize(), c.client);
    EXPECT_EQ(window.imgApp->Bounds(), c.image);
    EXPECT_EQ(window.bvlOuter->Bounds(), c.frame);
    EXPECT_EQ(window.bvlOuter->Visible(), c.frameShown);
    const int dx = c.rightShift;
    const int dy = c.downShift;
    // Each place is that of the window without a picture, plus the shift: beside the picture 57
    // wide, btnOk is expected at 260 + 9 = 269. The separator and the warning keep their left edge
    // at 8 and grow in width instead.
    const std::pair<tk::TControl*, QPoint> moved[] = {
        {window.lblAppName, {68 + dx, 8}},    {window.lblVersionInfo, {68 + dx, 24}},
        {window.lblVersion, {148 + dx, 24}},  {window.lblCopyright, {68 + dx, 48}},
        {window.lblUrl, {68 + dx, 80}},       {window.bvlSep, {8, 216 + dy}},
        {window.lblWarning, {8, 224 + dy}},   {window.btnSysInfo, {164 + dx, 288 + dy}},
        {window.btnOk, {260 + dx, 288 + dy}},
    };
    for (const auto& [control, place] : moved)
        EXPECT_EQ(control->Bounds().topLeft(), place) << control->Name();
    EXPECT_EQ(window.bvlSep->Width(), 325 + c.widthGrowth);
    EXPECT_EQ(window.lblWarning->Width(), 325 + c.widthGrowth);
    EXPECT_EQ(window.lblCopyright->Bounds().size(), QSize(225, 25));

    window.Show();
    const QSize shown = window.ClientWidget()->size();
    // ClientSize counts design pixels and the widget counts screen pixels, so each side is scaled
    // and rounded by itself before the two are compared.
    EXPECT_EQ(shown, QSize(qRound(c.client.width() * window.ScaleX()), qRound(c.client.height() * window.ScaleY())));
    EXPECT_EQ(window.Widget()->minimumSize(), window.Widget()->maximumSize()) << "not resizable";
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureSizingTest,
    testing::Values(
        SizingCase{"NoPicture", {}, {341, 321}, {9, 9, 0, 0}, {8, 8, 2, 201}, false, 0, 0, 0},
        SizingCase{"Banner57x200", {57, 200}, {350, 321}, {9, 9, 57, 200}, {8, 8, 59, 201}, true, 9, 9, 0},
        SizingCase{"Taller40x260", {40, 260}, {333, 381}, {9, 9, 40, 260}, {8, 8, 42, 201}, true, -8, -8, 60},
        SizingCase{"Narrower30x100", {30, 100}, {323, 321}, {9, 9, 30, 200}, {8, 8, 32, 201}, true, -18, -18, 0}),
    [](const testing::TestParamInfo<SizingCase>& info) { return std::string(info.param.name); });

TEST_F(AboutWindowTest, FillsTheNamePlacesAndTextsFromTheBox)
{
    const QString applicationName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("Programme"));
    // "de" becomes "d'" before a vowel, the accented "É" included. The name with "%s" and "%1"
    // must come out unchanged, which fails if it is ever used as a format or filled in as a
    // placeholder.
    const struct {
        QString appName;
        QString caption;
        QString label;
    } cases[] = {
        // Without a name of its own the box names the application.
        {"", "A propos de Programme", "Programme"},       {"Tavelune", "A propos de Tavelune", "Tavelune"},
        {"Ulysse", "A propos d'Ulysse", "Ulysse"},        {"Écluse", "A propos d'Écluse", "Écluse"},
        {"100%s %1", "A propos de 100%s %1", "100%s %1"},
    };
    for (const auto& c : cases) {
        box->AppName = c.appName;
        TAboutWnd window(box, *box);
        EXPECT_EQ(window.Caption(), c.caption);
        EXPECT_EQ(window.lblAppName->Caption(), c.label);
    }
    QCoreApplication::setApplicationName(QString());
    // With no name at all the caption drops the "de" as well.
    EXPECT_EQ(AboutCaption(QString()), "A propos");
    QCoreApplication::setApplicationName(applicationName);
    box->AppName.clear();
    TAboutWnd defaults(box, *box);
    EXPECT_EQ(defaults.lblCopyright->Caption(), about_texts::DefaultCopyright());
    EXPECT_EQ(defaults.lblWarning->Caption(), about_texts::DefaultWarning());
    EXPECT_EQ(defaults.lblUrl->Caption(), about_texts::DefaultUrl());

    box->Copyright = "© 2026 Quelqu'un";
    box->Warning = "Attention.";
    box->Url = "https://example.org/tavelune";
    TAboutWnd set(box, *box);
    EXPECT_EQ(set.lblCopyright->Caption(), box->Copyright);
    EXPECT_EQ(set.lblWarning->Caption(), box->Warning);
    EXPECT_EQ(set.lblUrl->Caption(), box->Url);
    EXPECT_EQ(set.lblUrl->Hint(), box->Url);
}

TEST_F(AboutWindowTest, ThePictureIsTheBoxsOwnCopy)
{
    QImage image(20, 30, QImage::Format_RGB888);
    image.fill(Qt::green);
    tk::TPicture mine(image);
    box->Picture = mine;
    // Replaces the caller's picture after the assignment. If the box merely referred to it, the
    // size would now read 5 x 5 and the green would be gone.
    mine = PictureOf(5, 5);
    EXPECT_EQ(box->Picture.Size(), QSize(20, 30));
    TAboutWnd window(box, *box);
    EXPECT_EQ(window.imgApp->Picture().Pixels().pixelColor(0, 0), QColor(Qt::green));
}

// Execute shows a fresh window modally with the keyboard on "OK"; the
// keyboard closes it (Escape and Enter both press "OK", never "Infos
// Système...") and the window is gone afterwards.
TEST_F(AboutWindowTest, ExecuteShowsAModalWindowThatTheKeysCloseAndThenDestroys)
{
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        QString caption;
        QString focused;
        bool closed = false;
        // Execute returns only once the window has closed, so the check is queued beforehand and
        // runs in the modal window's own event loop.
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            caption = modal->windowTitle();
            // Keys go to the widget that has the focus; sent to the window itself they would not
            // show which button the keyboard is on.
            QWidget* target = modal->focusWidget() ? modal->focusWidget() : modal;
            if (auto* button = qobject_cast<QPushButton*>(target))
                focused = button->text();
            QTest::keyClick(target, key);
            closed = modal->isHidden();
            // If the key did not close the window, Execute would wait for ever; closing it here
            // lets the test go on and fail on the flag.
            if (!closed)
                modal->close();
        });
        box->Execute();
        EXPECT_EQ(caption, AboutCaption(QCoreApplication::applicationName())) << key;
        EXPECT_EQ(focused, "OK") << key;
        EXPECT_TRUE(closed) << key;
        EXPECT_TRUE(boxes.boxes.empty()) << key;
        EXPECT_EQ(box->ComponentCount(), 0) << "destroyed after its showing";
    }
}

TEST_F(AboutWindowTest, SystemInformationStartsTheFirstProgramFound)
{
    TempFolder temp;
    temp.folder("bin");
    const std::string marker = temp / "started";
    for (const char* name : {"hardinfo", "xfce4-about"}) {
        WriteStandInScript(temp, std::string("bin/") + name,
                           std::string("echo ") + name + " > '" + marker + ".part'\n/bin/mv '" + marker + ".part' '" +
                               marker + "'");
    }
    const ScopedPath path(temp / "bin");
    TAboutWnd window(box, *box);
    window.Show();
    QTest::mouseClick(window.btnSysInfo->Widget(), Qt::LeftButton);
    // The program runs in a process of its own and may write its marker after the click has
    // returned. If none shows up in 20 seconds, the name stays empty and the comparison fails.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (::access(marker.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    std::string started;
    std::ifstream(marker) >> started;
    EXPECT_EQ(started, "hardinfo");
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(window.Widget()->isVisible());
}

TEST_F(AboutWindowTest, SystemInformationMissingGivesTheErrorBoxAndTheWindowStays)
{
    TempFolder temp;
    // The folder is empty, so the search along PATH finds no program.
    const ScopedPath path(temp.path());
    TAboutWnd window(box, *box);
    window.Show();
    QTest::mouseClick(window.btnSysInfo->Widget(), Qt::LeftButton);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].icon, tk::TMsgIcon::Error);
    EXPECT_EQ(boxes.boxes[0].title, "Erreur");
    EXPECT_EQ(boxes.boxes[0].text, "Impossible d'éxécuter les informations système !");
    EXPECT_TRUE(window.Widget()->isVisible());
}

// Stands in for the desktop's handler of web addresses.
class AddressHandler : public QObject {
    Q_OBJECT
public:
    QStringList opened;
    std::vector<tk::TCursor> cursors;
public slots:
    void open(const QUrl& url)
    {
        opened << url.toString();
        // The cursor is noted during the call, since by the time the click returns it is the
        // default one again.
        cursors.push_back(tk::ScreenCursor());
    }
};

TEST_F(AboutWindowTest, AClickOnTheAddressOpensItUnderTheHourglass)
{
    AddressHandler handler;
    // Qt calls the slot by its name, which is why the class needs Q_OBJECT and this source
    // includes its own moc output.
    QDesktopServices::setUrlHandler("https", &handler, "open");
    box->Url = "https://example.org/a b";
    TAboutWnd window(box, *box);
    window.Show();
    QTest::mouseClick(window.lblUrl->Widget(), Qt::LeftButton);
    // Withdrawn before the checks: the handler is a local object, and no later address may reach
    // it.
    QDesktopServices::unsetUrlHandler("https");
    EXPECT_EQ(handler.opened, QStringList{"https://example.org/a b"});
    EXPECT_EQ(handler.cursors, std::vector<tk::TCursor>{tk::TCursor::HourGlass});
    EXPECT_EQ(tk::ScreenCursor(), tk::TCursor::Default);

    EXPECT_TRUE(boxes.boxes.empty());
}

// No handler for the address (no browser, no xdg-open on the PATH), or no
// address at all: the error box says so, once the cursor is back.
TEST_F(AboutWindowTest, AnAddressThatCannotOpenGivesTheErrorBox)
{
    TempFolder empty;
    const ScopedPath path(empty.path());
    const char* browser = std::getenv("BROWSER");
    // Copied because the pointer from getenv need not outlive the unsetenv that follows. Qt also
    // looks at BROWSER for a program to open addresses with, so an empty PATH alone would not be
    // enough.
    const std::string savedBrowser = browser ? browser : "";
    ::unsetenv("BROWSER");
    for (const QString& address : {QStringLiteral("https://example.org/"), QStringLiteral("not an address")}) {
        box->Url = address;
        TAboutWnd window(box, *box);
        window.Show();
        QTest::mouseClick(window.lblUrl->Widget(), Qt::LeftButton);
        EXPECT_EQ(tk::ScreenCursor(), tk::TCursor::Default);
        ASSERT_EQ(boxes.boxes.size(), 1u) << address.toStdString();
        EXPECT_EQ(boxes.boxes[0].icon, tk::TMsgIcon::Error);
        EXPECT_EQ(boxes.boxes[0].title, "Erreur");
        EXPECT_EQ(boxes.boxes[0].text, about_texts::AddressFailed(address));
        EXPECT_TRUE(boxes.boxes[0].text.startsWith("Impossible d'ouvrir l'adresse « " + address + " »"));
        // Emptied for each address, so that the count of one holds for the second as well.
        boxes.boxes.clear();
    }
    if (browser)
        ::setenv("BROWSER", savedBrowser.c_str(), 1);
}

// The address is drawn in the palette's link colour, a dark palette's too,
// never a fixed blue.
TEST_F(AboutWindowTest, TheAddressTakesThePalettesLinkColour)
{
    const QPalette saved = QApplication::palette();
    QPalette dark = saved;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, QColor(220, 220, 220));
    dark.setColor(QPalette::Link, QColor(255, 200, 0));
    QApplication::setPalette(dark);
    box->Url = "https://example.org/";
    TAboutWnd window(box, *box);
    window.Show();
    EXPECT_EQ(window.lblUrl->FontColor(), QColor(255, 200, 0));
    const QImage drawn = window.lblUrl->Widget()->grab().toImage();
    int link = 0, blue = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor pixel = drawn.pixelColor(x, y);
            // Only pixels of exactly the link colour count; the smoothed edges of the letters
            // blend with the background. The test for blue is looser, so that shades near a plain
            // blue are caught too.
            link += pixel == QColor(255, 200, 0);
            blue += pixel.blue() > 200 && pixel.red() < 80 && pixel.green() < 80;
        }
    QApplication::setPalette(saved);
    EXPECT_GT(link, 0) << "the text is drawn in the link colour";
    EXPECT_EQ(blue, 0);
}

// The notice and the copyright wrap within their labels: no line is cut
// off at the bottom.
TEST_F(AboutWindowTest, TheWrappedTextsFitTheirLabels)
{
    box->Copyright = QStringLiteral("Copyright © 2026 Les auteurs de Tavelune");
    box->Picture = PictureOf(57, 200);
    TAboutWnd window(box, *box);
    window.Show();
    for (const tk::TLabel* label : {window.lblWarning, window.lblCopyright}) {
        const QWidget* widget = label->Widget();
        EXPECT_LE(widget->heightForWidth(widget->width()), widget->height()) << label->Name();
    }
}

} // namespace

#include "AboutWindowTest.moc"
