/*
 * Clicks the About entry of the main form's menu and looks at the window it opens: caption,
 * banner, and that Escape closes and destroys it.
 */
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "ProgramFixture.h"
#include "about/AboutBox.h"
#include "about/AboutFormU.h"

namespace {

using AboutMenuTest = ProgramFixture;

TEST_F(AboutMenuTest, TheMenuShowsTheAboutWindowWithTheBannerAndEscapeClosesIt)
{
    EXPECT_EQ(FMain->AboutBox1->Picture.Size(), QSize(57, 200));
    EXPECT_EQ(FMain->AboutBox1->AppName, "Tavelune");
    QString caption;
    QSize banner;
    bool closed = false;
    // The click returns only after the modal window has closed, so this is queued first and runs
    // while the window is up.
    QTimer::singleShot(0, [&] {
        auto* window =
            FMain->AboutBox1->ComponentCount() ? dynamic_cast<TAboutWnd*>(FMain->AboutBox1->Components(0)) : nullptr;
        if (!window)
            return;
        caption = window->Caption();
        banner = window->imgApp->Picture().Size();
        EXPECT_EQ(QApplication::activeModalWidget(), window->Widget());
        QTest::keyClick(window->Widget(), Qt::Key_Escape);
        closed = window->Widget()->isHidden();
        // Keeps the click from waiting for ever when Escape has no effect.
        if (!closed)
            window->Close();
    });
    FMain->Apropos1->Click();
    EXPECT_EQ(caption, "A propos de Tavelune");
    EXPECT_EQ(banner, QSize(57, 200));
    EXPECT_TRUE(closed);
    EXPECT_EQ(FMain->AboutBox1->ComponentCount(), 0);
}

} // namespace
