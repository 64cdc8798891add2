/*
 * Drives the progress window directly, with no batch run behind it: the tests call BeginRun,
 * BeginPass, ShowImageDone and FinishPass themselves, click the two buttons, then read captions,
 * colours, visibility and bar positions back. The window and its neighbour, the main window, come
 * from the fixture. Pause and cancel are requests that the window only records, so the tests read
 * them as flags. A pass has to begin before its counts are told, and beginning a run wipes what
 * the previous one displayed.
 */
#include <QLabel>
#include <QTest>
#include <QWidget>

#include "BatchFixture.h"
#include "batch/FenStatus.h"

namespace {

using ProgressWindow = BatchFixture;

QString Text(const tk::TLabel* label) { return label->Caption(); }
// Exact match: another shade of red, or a translucent one, counts as not red.
bool Red(const tk::TLabel* label) { return label->FontColor() == QColor(255, 0, 0); }

TEST_F(ProgressWindow, StartsInItsDesignState)
{
    EXPECT_EQ(FStatus->GroupBox1->Caption(), "Traitement des grandes images");
    EXPECT_EQ(FStatus->GroupBox2->Caption(), "Traitement des vignettes");
    EXPECT_EQ(FStatus->Button1->Caption(), "Annuler");
    EXPECT_EQ(FStatus->Button2->Caption(), "Pause");
    for (tk::TLabel* label :
         {FStatus->Label1, FStatus->Label2, FStatus->Label3, FStatus->Label4, FStatus->Label5, FStatus->Label6}) {
        EXPECT_FALSE(label->Visible()) << label->Name();
        EXPECT_TRUE(static_cast<QLabel*>(label->Widget())->font().bold()) << label->Name();
        // No count follows the colon yet; beginning a pass adds it, as in "à traiter : 3".
        EXPECT_TRUE(Text(label).endsWith(':')) << label->Name();
    }
    EXPECT_FALSE(FStatus->ProgressBar1->Visible());
    EXPECT_FALSE(FStatus->ProgressBar2->Visible());
    QWidget* window = FStatus->Widget();
    EXPECT_EQ(window->windowType(), Qt::Window) << "an ordinary window, which task bars list";
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "not resizable";
    EXPECT_GE(window->width(), 243);
    EXPECT_GE(window->height(), 336);
}

// Converters end hundreds of times a second: the counts show at most 25
// times a second, the last ones told always, at the latest when the pass
// finishes.
TEST_F(ProgressWindow, CountsThatComeTogetherShowTheLastOneTold)
{
    FStatus->BeginRun();
    FStatus->BeginPass(TPass::LargeImages, 100);
    // Done and remaining add up to 100 on each call, and no event is processed inside the loop, so
    // a delayed display has no chance to catch up here.
    for (int done = 1; done <= 50; ++done)
        FStatus->ShowImageDone(TPass::LargeImages, done, 100 - done);
    // The count itself is up to date at once, even while the labels lag behind it.
    EXPECT_EQ(FStatus->Processed(), 50);
    // qWaitFor keeps the event loop turning, which a delayed update needs, and returns as soon as
    // the text matches; the minute is only a limit for slow machines.
    ASSERT_TRUE(QTest::qWaitFor([this] { return Text(FStatus->Label2) == DoneText(50); }, 60000));
    // Read without a further wait: the second label and the bar must change in the same update as
    // the first label.
    EXPECT_EQ(Text(FStatus->Label3), RemainingText(50));
    EXPECT_EQ(FStatus->ProgressBar1->Position(), 50);

    for (int done = 51; done <= 99; ++done)
        FStatus->ShowImageDone(TPass::LargeImages, done, 100 - done);
    // No event loop turns between the last count and the checks below, so FinishPass has to write
    // the pending count itself. Stopping at 99 of 100 shows that the labels keep the last count
    // told instead of jumping to the total.
    FStatus->FinishPass(TPass::LargeImages);
    EXPECT_EQ(Text(FStatus->Label2), DoneText(99));
    EXPECT_EQ(Text(FStatus->Label3), RemainingText(1));
    FStatus->EndRun();
}

TEST_F(ProgressWindow, PassDisplayRunsFromBegunToFinishedAndARunStartsAtZero)
{
    struct Case {
        TPass pass;
        tk::TGroupBox* group;
        tk::TLabel *toProcess, *done, *remaining;
        tk::TProgressBar* bar;
        const char *design, *running, *paused, *finished;
    };
    // The second group's labels run the other way: Label6 holds the total and Label4 what remains.
    const Case cases[] = {
        {TPass::LargeImages, FStatus->GroupBox1, FStatus->Label1, FStatus->Label2, FStatus->Label3,
         FStatus->ProgressBar1, "Traitement des grandes images", "Traitement des grandes images en cours...",
         "Traitement des grandes images en pause", "Traitement des grandes images terminé"},
        {TPass::Thumbnails, FStatus->GroupBox2, FStatus->Label6, FStatus->Label5, FStatus->Label4,
         FStatus->ProgressBar2, "Traitement des vignettes", "Traitement des vignettes en cours...",
         "Traitement des vignettes en pause", "Traitement des vignettes terminé"},
    };
    // Both passes use the same window, so the second case also starts from what the first left
    // behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.running);
        FStatus->BeginRun();
        FStatus->BeginPass(c.pass, 3);
        EXPECT_EQ(c.group->Caption(), QString::fromUtf8(c.running));
        EXPECT_EQ(Text(c.toProcess), "Nombre d'image(s) à traiter : 3");
        EXPECT_EQ(Text(c.done), "Nombre d'image(s) traitée(s) : 0");
        EXPECT_EQ(Text(c.remaining), "Nombre d'image(s) restante(s) : 3");
        EXPECT_TRUE(c.toProcess->Visible() && c.done->Visible() && c.remaining->Visible() && c.bar->Visible());
        EXPECT_TRUE(Red(c.done) && Red(c.remaining));
        EXPECT_FALSE(Red(c.toProcess));
        EXPECT_EQ(c.bar->Position(), 0);
        EXPECT_EQ(c.bar->Max(), 3);

        FStatus->ShowImageDone(c.pass, 1, 2);
        // Read at once: the first count after BeginPass is not held back.
        EXPECT_EQ(Text(c.done), "Nombre d'image(s) traitée(s) : 1");
        EXPECT_EQ(Text(c.remaining), "Nombre d'image(s) restante(s) : 2");
        EXPECT_EQ(c.bar->Position(), 1);

        // "Pause" and "Reprendre" show in the caption of the pass under way.
        FStatus->Button2->Click();
        EXPECT_EQ(c.group->Caption(), QString::fromUtf8(c.paused));
        FStatus->Button2->Click();
        EXPECT_EQ(c.group->Caption(), QString::fromUtf8(c.running));

        FStatus->FinishPass(c.pass);
        EXPECT_EQ(c.group->Caption(), QString::fromUtf8(c.finished));
        EXPECT_EQ(c.done->FontColor(), tk::WindowTextColor());
        EXPECT_EQ(c.remaining->FontColor(), tk::WindowTextColor());
        // Only 1 of 3 images was told done, yet finishing fills the bar to its maximum.
        EXPECT_EQ(c.bar->Position(), 3);
        FStatus->Button2->Click();
        EXPECT_EQ(c.group->Caption(), QString::fromUtf8(c.finished)) << "a finished pass is not paused";
        // Takes the pause back, so that the next run begins unpaused.
        FStatus->Button2->Click();

        // A later run shows nothing of this one; a pass that begins while
        // the run is paused says so.
        FStatus->BeginRun();
        EXPECT_EQ(c.group->Caption(), QString::fromUtf8(c.design));
        EXPECT_FALSE(c.toProcess->Visible() || c.done->Visible() || c.remaining->Visible() || c.bar->Visible());
        EXPECT_EQ(Text(c.done), "Nombre d'image(s) traitée(s) :");
        EXPECT_FALSE(Red(c.done));
        FStatus->Button2->Click();
        // An empty pass: with a maximum of 0 the bar must still stand at 0.
        FStatus->BeginPass(c.pass, 0);
        EXPECT_EQ(c.group->Caption(), QString::fromUtf8(c.paused));
        EXPECT_EQ(c.bar->Position(), 0);
        // Leaves the pause off for the next case, which expects the running caption right after
        // BeginPass.
        FStatus->Button2->Click();
    }
}

TEST_F(ProgressWindow, PauseButtonInvertsTheRequestAndItsCaption)
{
    FStatus->Button2->Click();
    EXPECT_TRUE(FStatus->PauseRequested());
    EXPECT_EQ(FStatus->Button2->Caption(), "Reprendre");
    FStatus->Button2->Click();
    EXPECT_FALSE(FStatus->PauseRequested());
    EXPECT_EQ(FStatus->Button2->Caption(), "Pause");
}

TEST_F(ProgressWindow, CancelShowsTheMainWindowAndHidesThisOne)
{
    // Hidden first, so that finding it shown below proves the click did it.
    mainWindow->Hide();
    FStatus->Show();
    FStatus->Button1->Click();
    EXPECT_TRUE(FStatus->CancelRequested());
    EXPECT_TRUE(mainWindow->Showing());
    EXPECT_FALSE(FStatus->Showing());
}

// The close box during a run is a matter of the run (see the batch run's
// tests); outside a run it only hides the window.
TEST_F(ProgressWindow, CloseBoxOutsideARunOnlyHides)
{
    // Hidden first, so that the last check can tell closing from cancelling, which would bring the
    // main window back.
    mainWindow->Hide();
    FStatus->Show();
    FStatus->Widget()->close();
    EXPECT_FALSE(FStatus->Showing());
    EXPECT_FALSE(FStatus->CancelRequested());
    EXPECT_FALSE(FStatus->PauseRequested());
    EXPECT_FALSE(mainWindow->Showing());
}

TEST_F(ProgressWindow, ShowsCentredOnTheMainWindow)
{
    // Moved before Show, because the position is taken from where the main window stands when this
    // one appears.
    mainWindow->Widget()->move(100, 50);
    FStatus->Show();
    // Frame geometry includes the title bar and borders, so the windows are compared as they
    // appear on screen. The distance below adds the horizontal and vertical offsets: 2 pixels each
    // way still passes, 3 and 2 do not.
    const QPoint mainCentre = mainWindow->Widget()->frameGeometry().center();
    const QPoint centre = FStatus->Widget()->frameGeometry().center();
    // Both centres round down on even sizes.
    EXPECT_LE((mainCentre - centre).manhattanLength(), 4);
}

} // namespace
