// The batch run's course, pause and cancel, counts and refusals, with a
// stand-in converter that waits at a gate until the test lets it go on.
#include <sys/stat.h>
#include <unistd.h>

#include "BatchFixture.h"
#include "batch/BatchRun.h"
#include "batch/FenStatus.h"
#include "conversion/ConverterPool.h"
#include "conversion/StandInConverter.h"
#include "support/TextFile.h"

namespace {

using testing_support::ConverterGate;
using testing_support::ReadText;
using testing_support::TempFolder;
using testing_support::WriteStandInScript;

// Runs batches with a shell script in the converter's place and checks the counts, captions, files
// and message boxes that result. A test lists files with Image, adjusts the settings and hands
// TraiterWith a series of steps, functions that return false to be asked again later and true once
// they have acted. The script logs its output path and then blocks at the gate, so a step can act
// while a conversion is held, and Release lets it go on. The log and the gate lie in a folder
// apart from the photos, so a listing of the photos shows none of them.
class BatchControl : public BatchFixture {
protected:
    // The script takes its output path as the fourth argument. It logs before it waits, so Started
    // already counts a conversion held at the gate. The 30 second timeout bounds that wait: a gate
    // that nobody opens makes the conversion fail with status 9 instead of hanging the test.
    void SetUp() override
    {
        BatchFixture::SetUp();
        // One conversion at a time, as the gate lets each go on; the pool's
        // own cases run several.
        capacity = 1;
        // Notes each conversion's output path as it starts, waits at the
        // gate, then writes a small output.
        UseConverter(WriteStandInScript(tools, "gated",
                                        "echo \"$4\" >> '" + log + "'\ntimeout 30 cat '" + gate.path() +
                                            "' > /dev/null || exit 9\nprintf x > \"$4\""));
    }
    void TearDown() override { BatchFixture::TearDown(); }
    // Conversions started so far.
    std::size_t Started() const
    {
        // The log does not exist until a first conversion starts, which has to read as zero. The
        // script appends one line for each conversion, so newlines are counted. The log lasts for
        // the whole test, so the count runs on from one batch to the next.
        const std::string text = Exists(log) ? ReadText(log) : std::string();
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }
    std::string Image(const std::string& name)
    {
        const std::string path = photos / name;
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before the row is listed.
        std::ofstream(path) << "image " << name;
        List(photos.path(), name);
        return path;
    }
    // A PNG result has another name than a .jpg source. With no backup kept, the source's
    // disappearance then shows that its image is finished, which a file rewritten under the same
    // name would not.
    void UsePngForLargeImages() { settings.large.format = TOutputFormat::Png; }
    // Pass 1 only, in PNG mode without backups: each source goes once its
    // conversion is over, just before the pause point.
    void UseLargeImagesOnlyInPng()
    {
        settings.thumbnailsPass = false;
        settings.backup = false;
        UsePngForLargeImages();
    }
    // A step that lets the converter waiting at the gate go on, once one
    // has come to it.
    std::function<bool()> Release() const
    {
        return [this] { return gate.TryRelease(); };
    }
    // A step that acts while the first conversion runs.
    std::function<bool()> AtTheFirstConversion(std::function<void()> act) const
    {
        // act is copied into the step, because the step runs after this function has returned. The
        // first conversion is held at the gate meanwhile, so the action falls in the middle of it
        // as long as no Release comes earlier in the list.
        return [this, act] {
            if (Started() != 1)
                return false;
            act();
            return true;
        };
    }
    // A step that clicks "Pause" while the first conversion runs.
    std::function<bool()> PauseAtTheFirstConversion() const
    {
        // Button2 serves for both directions: a click during a run asks for the pause, and a click
        // while paused resumes.
        return AtTheFirstConversion([this] { FStatus->Button2->Click(); });
    }

    // Declared before log and gate, which are built from it; members are initialised in order of
    // declaration and destroyed in reverse, so the folder also outlives them.
    TempFolder tools;
    const std::string log = tools / "log";
    const ConverterGate gate{tools};
};

// Two images are enough here: the pause is asked while the first is held, and the second must not
// reach the log until the resume.
TEST_F(BatchControl, PauseDuringAConversionTakesEffectOnceItHasEnded)
{
    UseLargeImagesOnlyInPng();
    const std::string first = Image("a.jpg");
    Image("b.jpg");
    TraiterWith({
        PauseAtTheFirstConversion(),
        Release(),
        // The first source goes once its conversion is over; it counts as
        // it ends, and nothing more starts.
        [&] {
            // Asked again until the source is gone, the sign that the first image has been dealt
            // with and the run has come to its pause point.
            if (Exists(first))
                return false;
            EXPECT_EQ(Started(), 1u) << "the second conversion began despite the pause";
            EXPECT_EQ(FStatus->Processed(), 1);
            EXPECT_EQ(FStatus->Button2->Caption(), "Reprendre");
            EXPECT_EQ(FStatus->GroupBox1->Caption(), "Traitement des grandes images en pause");
            // The resume shows in the caption at once, before the second conversion has had time
            // to start, so the caption is checked right after the click.
            FStatus->Button2->Click();
            EXPECT_EQ(FStatus->GroupBox1->Caption(), "Traitement des grandes images en cours...");
            return true;
        },
        [&] { return Started() == 2; },
        Release(),
    });
    // False here would mean that some step's condition never came about, which would leave the
    // checks inside that step and the later ones unrun.
    EXPECT_TRUE(AllStepsDone());
    EXPECT_EQ(FStatus->Processed(), 2);
    EXPECT_EQ(FStatus->Label2->Caption(), "Nombre d'image(s) traitée(s) : 2");
    EXPECT_EQ(FStatus->Label3->Caption(), "Nombre d'image(s) restante(s) : 0");
    EXPECT_TRUE(ErrorTexts().empty());
}

// "Annuler", or the close box, while the run is paused.
class CancelDuringThePause : public BatchControl, public testing::WithParamInterface<bool> {};

// Both ways of cancelling must end alike, so the parameter changes just the gesture. The first run
// is cancelled at its pause after one of two images; a second run then shows that the cancel is
// forgotten while the pause is remembered.
TEST_P(CancelDuringThePause, EndsTheRunAndTheNextRunStartsPaused)
{
    const bool byCloseBox = GetParam();
    UseLargeImagesOnlyInPng();
    const std::string first = Image("a.jpg");
    const std::string second = Image("b.jpg");
    TraiterWith({
        PauseAtTheFirstConversion(),
        Release(),
        [&] {
            // Waits for the run to be really paused; cancelling sooner would hit the conversion
            // itself, where the image would not be counted.
            if (Exists(first))
                return false;
            if (byCloseBox)
                FStatus->Widget()->close();
            else
                FStatus->Button1->Click();
            return true;
        },
    });
    EXPECT_TRUE(AllStepsDone());
    EXPECT_EQ(Started(), 1u);
    // The second source is still there because its conversion never began; with no backup, a
    // finished one would have been replaced by its PNG.
    EXPECT_TRUE(Exists(second));
    EXPECT_EQ(FStatus->Processed(), 1) << "the image ended before the cancel counts";
    EXPECT_EQ(FStatus->Label2->Caption(), "Nombre d'image(s) traitée(s) : 1");
    EXPECT_TRUE(mainWindow->Showing());
    EXPECT_FALSE(FStatus->Showing());
    EXPECT_FALSE(runGate.UnderWay());
    EXPECT_TRUE(boxes.boxes.empty()) << "a cancelled run reports nothing";
    // The cancel does not undo the pause: the request outlives the run, and the button goes on
    // offering the resume.
    EXPECT_TRUE(FStatus->PauseRequested());
    EXPECT_EQ(FStatus->Button2->Caption(), "Reprendre");

    // The next run starts nothing until "Reprendre".
    rows.clear();
    // b.jpg is still in the folder but no longer listed, so the second run has exactly two images,
    // c.jpg and d.jpg.
    Image("c.jpg");
    Image("d.jpg");
    // That nothing starts gives no event to wait for, so the step lets several turns pass to give
    // an unwanted conversion the time to appear in the log.
    int turns = 0;
    TraiterWith({
        [&] {
            // A turn counts only while the status window is up, as the increment is skipped
            // otherwise. The first nine such turns return false and the tenth goes on to the
            // checks.
            if (!FStatus->Showing() || ++turns < 10)
                return false;
            // The log still holds the cancelled run's single line, so 1 means that this run has
            // started nothing; its own conversions will be the second and the third.
            EXPECT_EQ(Started(), 1u) << "a conversion began despite the pause";
            EXPECT_FALSE(FStatus->CancelRequested());
            EXPECT_EQ(FStatus->Button2->Caption(), "Reprendre");
            EXPECT_EQ(FStatus->GroupBox1->Caption(), "Traitement des grandes images en pause");
            EXPECT_EQ(FStatus->Label2->Caption(), "Nombre d'image(s) traitée(s) : 0") << "not the last run's 1";
            FStatus->Button2->Click();
            return true;
        },
        [&] { return Started() == 2; },
        Release(),
        [&] { return Started() == 3; },
        Release(),
    });
    EXPECT_TRUE(AllStepsDone());
    // Processed belongs to the current run: 2 here, although the log has three conversions by now.
    EXPECT_EQ(FStatus->Processed(), 2);
    EXPECT_FALSE(FStatus->PauseRequested());
}

INSTANTIATE_TEST_SUITE_P(Ways, CancelDuringThePause, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("CloseBox") : std::string("AnnulerButton");
                         });

// "Traiter" again, or « Restaurer les originaux », while a cancelled run
// still waits for its conversion: the run and the restore hold one gate, and
// the request is refused.
class CancelDuringAConversion : public BatchControl, public testing::WithParamInterface<bool> {};

// The cancel comes while the converter is held, so the run can't end yet. The second request is
// made within the same step, before Release, which guarantees that it meets a run still under way.
TEST_P(CancelDuringAConversion, WaitsForItAndRefusesASecondRunOrARestore)
{
    const bool restore = GetParam();
    settings.backup = false;
    // The thumbnail pass stays on, unlike in the pause tests, so that the missing thumbnail folder
    // at the end shows that the second pass never began.
    UsePngForLargeImages();
    const std::string first = Image("a.jpg");
    const std::string second = Image("b.jpg");
    TraiterWith({
        AtTheFirstConversion([&] {
            // The main window comes back at once, without waiting for the converter; from here
            // until the conversion ends, the gate alone tells that a run is still there.
            FStatus->Button1->Click();
            EXPECT_TRUE(mainWindow->Showing());
            EXPECT_FALSE(FStatus->Showing());
            EXPECT_TRUE(runGate.UnderWay());
            if (restore)
                Restaurer();
            else
                Traiter();
            EXPECT_EQ(Started(), 1u);
        }),
        Release(),
    });
    EXPECT_TRUE(AllStepsDone());
    // The one box comes from the refused request, since the cancelled run reports nothing.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, "Information");
    EXPECT_TRUE(boxes.boxes[0].text.startsWith("Le traitement précédent se termine"))
        << boxes.boxes[0].text.toStdString();
    // The cancel came before the conversion ended, so the image is not counted even though its PNG
    // is put in place. After a cancel at the pause the count is 1, because there the image had
    // already ended.
    EXPECT_EQ(FStatus->Processed(), 0);
    // The conversion that was under way ran to its end, its source then
    // replaced by its PNG; nothing after it.
    EXPECT_FALSE(Exists(first));
    EXPECT_TRUE(Exists(photos / "a.png"));
    EXPECT_TRUE(Exists(second));
    EXPECT_FALSE(Exists(photos / "thumbnail"));
    EXPECT_FALSE(runGate.UnderWay());
}

INSTANTIATE_TEST_SUITE_P(Requests, CancelDuringAConversion, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Restaurer") : std::string("Traiter");
                         });

// The main window closed while a run goes on (the terminate signal does
// this while the window is hidden): the run ends after the image under way
// instead of converting the rest with no window left.
TEST_F(BatchControl, TheProgramEndingStopsTheRunAfterTheImageUnderWay)
{
    UseLargeImagesOnlyInPng();
    const std::string first = Image("a.jpg");
    const std::string second = Image("b.jpg");
    // The window is closed while the converter is held, and Release comes after it: the run must
    // still wait for that conversion and finish its image before it lets go of the gate.
    TraiterWith({
        AtTheFirstConversion([this] { mainWindow->Close(); }),
        Release(),
    });
    EXPECT_TRUE(AllStepsDone());
    EXPECT_EQ(Started(), 1u);
    EXPECT_FALSE(Exists(first)) << "the image under way is finished";
    EXPECT_TRUE(Exists(second));
    EXPECT_FALSE(Exists(photos / "thumbnail"));
    EXPECT_FALSE(runGate.UnderWay());
}

// Three images through two passes, one at a time, give six conversions: 1 to 3 for the large
// images, 4 to 6 for the thumbnails. The window is recorded during each one and then compared with
// a table.
TEST_F(BatchControl, CountsAndCaptionsFollowEachImage)
{
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        Image(name);
    const QColor red(255, 0, 0);
    struct Seen {
        QString group1, done1, left1, group2, done2, left2;
        bool red1, red2;
        int bar1, bar2;
    };
    std::vector<Seen> seen;
    std::vector<std::function<bool()>> steps;
    for (std::size_t conversion = 1; conversion <= 6; ++conversion) {
        // conversion is copied because the loop has moved on by the time the step runs; the rest
        // is taken by reference and lives until TraiterWith returns.
        steps.push_back([&, conversion] {
            // The window shows the counts it is told within 40 ms.
            const tk::TLabel* done = conversion <= 3 ? FStatus->Label2 : FStatus->Label5;
            // A new line in the log is not enough: the label may still show the previous count, so
            // the step also waits until the caption agrees with Processed.
            if (Started() != conversion || done->Caption() != DoneText(FStatus->Processed()))
                return false;
            // The converter is held while this is recorded, so the figures of one entry belong to
            // the same moment. The next step releases it.
            seen.push_back({FStatus->GroupBox1->Caption(), FStatus->Label2->Caption(), FStatus->Label3->Caption(),
                            FStatus->GroupBox2->Caption(), FStatus->Label5->Caption(), FStatus->Label4->Caption(),
                            FStatus->Label2->FontColor() == red, FStatus->Label5->FontColor() == red,
                            FStatus->ProgressBar1->Position(), FStatus->ProgressBar2->Position()});
            return true;
        });
        steps.push_back(Release());
    }
    TraiterWith(steps);
    ASSERT_TRUE(AllStepsDone());
    // Must stop the test if it fails, since the loop below uses the same index for the six rows of
    // the table.
    ASSERT_EQ(seen.size(), 6u);

    const QString large = QStringLiteral("Traitement des grandes images en cours...");
    const QString largeDone = QStringLiteral("Traitement des grandes images terminé");
    const QString thumbs = QStringLiteral("Traitement des vignettes en cours...");
    const QString thumbsAtRest = QStringLiteral("Traitement des vignettes");
    // The captions of a pass that has not begun end at the colon; a zero there would claim that
    // the pass had started.
    const QString done0 = QStringLiteral("Nombre d'image(s) traitée(s) :");
    const QString left0 = QStringLiteral("Nombre d'image(s) restante(s) :");
    // The table is read at the start of a conversion, so the one just started is not counted yet.
    // During the second, one image is done and two are left; during the fifth, the second
    // thumbnail, the first group stays at 3 and 0 while the second shows 1 and 2. Red marks the
    // done count of the pass now running.
    const auto done = [](int n) { return QStringLiteral("Nombre d'image(s) traitée(s) : %1").arg(n); };
    const auto left = [](int n) { return QStringLiteral("Nombre d'image(s) restante(s) : %1").arg(n); };
    // Each pass starts at zero; the one not begun shows no figure.
    const Seen expected[] = {
        {large, done(0), left(3), thumbsAtRest, done0, left0, true, false, 0, 0},
        {large, done(1), left(2), thumbsAtRest, done0, left0, true, false, 1, 0},
        {large, done(2), left(1), thumbsAtRest, done0, left0, true, false, 2, 0},
        {largeDone, done(3), left(0), thumbs, done(0), left(3), false, true, 3, 0},
        {largeDone, done(3), left(0), thumbs, done(1), left(2), false, true, 3, 1},
        {largeDone, done(3), left(0), thumbs, done(2), left(1), false, true, 3, 2},
    };
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // The same checks run for six conversions, so a failure message needs the number to say
        // which one differed.
        SCOPED_TRACE("conversion " + std::to_string(i + 1));
        const Seen& s = seen[i];
        const Seen& e = expected[i];
        EXPECT_EQ(s.group1, e.group1);
        EXPECT_EQ(s.done1, e.done1);
        EXPECT_EQ(s.left1, e.left1);
        EXPECT_EQ(s.group2, e.group2);
        EXPECT_EQ(s.done2, e.done2);
        EXPECT_EQ(s.left2, e.left2);
        EXPECT_EQ(s.red1, e.red1);
        EXPECT_EQ(s.red2, e.red2);
        EXPECT_EQ(s.bar1, e.bar1);
        EXPECT_EQ(s.bar2, e.bar2);
    }
    EXPECT_EQ(FStatus->ProgressBar1->Max(), 3);
    // The last entry was recorded with the sixth conversion still held and the bar at 2, so the
    // full bar and the closing captions are checked after the run.
    EXPECT_EQ(FStatus->ProgressBar2->Position(), 3);
    EXPECT_EQ(FStatus->Label1->Caption(), "Nombre d'image(s) à traiter : 3");
    EXPECT_EQ(FStatus->Label6->Caption(), "Nombre d'image(s) à traiter : 3");
    EXPECT_EQ(FStatus->GroupBox2->Caption(), "Traitement des vignettes terminé");
    EXPECT_EQ(FStatus->Label4->Caption(), left(0));
}

// The close box during a run that is not paused: the run is cancelled as
// by "Annuler", the main window back, rather than a run that goes on with
// no window to follow or stop it.
TEST_F(BatchControl, TheCloseBoxDuringARunIsAnnuler)
{
    UseLargeImagesOnlyInPng();
    const std::string first = Image("a.jpg");
    const std::string second = Image("b.jpg");
    TraiterWith({
        AtTheFirstConversion([this] {
            // Closes the window itself instead of clicking the button. The three checks that
            // follow run before Release, so they show that the cancel takes effect while the
            // conversion is still held.
            FStatus->Widget()->close();
            EXPECT_TRUE(FStatus->CancelRequested());
            EXPECT_TRUE(mainWindow->Showing());
            EXPECT_FALSE(FStatus->Showing());
        }),
        Release(),
    });
    EXPECT_TRUE(AllStepsDone());
    EXPECT_EQ(Started(), 1u);
    EXPECT_FALSE(Exists(first)) << "the image under way is finished";
    EXPECT_TRUE(Exists(second));
    EXPECT_FALSE(runGate.UnderWay());
    // As after the button, a cancelled run ends without a summary box.
    EXPECT_TRUE(boxes.boxes.empty());
}

// A run that has only pass 1 after one that had both shows nothing of the
// earlier run's thumbnails.
TEST_F(BatchControl, ARunShowsNoFigureOfTheRunBefore)
{
    // One image through both passes makes two conversions, hence two releases here and number 3 as
    // the first conversion of the next run.
    Image("a.jpg");
    TraiterWith({Release(), Release()});
    ASSERT_TRUE(AllStepsDone());
    ASSERT_EQ(FStatus->GroupBox2->Caption(), "Traitement des vignettes terminé");
    settings.thumbnailsPass = false;
    // Takes a.jpg off the list, so the second run has one image and needs one release.
    rows.clear();
    Image("b.jpg");
    TraiterWith({[&] {
                     // Looks at the window during the second run's only conversion, when figures
                     // left from the first run would still be on show.
                     if (Started() != 3)
                         return false;
                     EXPECT_EQ(FStatus->GroupBox2->Caption(), "Traitement des vignettes");
                     // The list's type is spelled out because labels and a progress bar have
                     // different pointer types, from which the loop could not deduce a common one.
                     for (tk::TControl* control : std::initializer_list<tk::TControl*>{
                              FStatus->Label6, FStatus->Label5, FStatus->Label4, FStatus->ProgressBar2})
                         EXPECT_FALSE(control->Visible()) << control->Name();
                     // The label is hidden, but its text is checked too: it must have lost its
                     // figure, so that nothing old appears if it is shown again.
                     EXPECT_EQ(FStatus->Label5->Caption(), "Nombre d'image(s) traitée(s) :");
                     EXPECT_EQ(FStatus->Label2->Caption(), "Nombre d'image(s) traitée(s) : 0");
                     EXPECT_EQ(FStatus->ProgressBar1->Position(), 0);
                     return true;
                 },
                 Release()});
    EXPECT_TRUE(AllStepsDone());
}

TEST_F(BatchControl, OnlyThumbnailsLeaveThePassOneGroupAsItWas)
{
    settings.largeImagesPass = false;
    const std::string source = Image("a.jpg");
    TraiterWith({Release()});
    // The caption has neither the "en cours" nor the "terminé" ending, since the first pass never
    // began.
    EXPECT_EQ(FStatus->GroupBox1->Caption(), "Traitement des grandes images");
    EXPECT_FALSE(FStatus->Label1->Visible());
    EXPECT_FALSE(FStatus->Label2->Visible());
    EXPECT_EQ(FStatus->GroupBox2->Caption(), "Traitement des vignettes terminé");
    // The source still holds the text that Image wrote, so the thumbnail pass has read it without
    // rewriting it.
    EXPECT_EQ(ReadText(source), "image a.jpg");
    EXPECT_EQ(Tree(photos.path()), (std::vector<std::string>{"a.jpg", "thumbnail", "thumbnail/TN-a.png"}));
}

// With nothing to convert, no step has to open the gate, so the run is started directly. Both
// passes still go through their beginning and end, which shows in the total of 0 and in the
// closing captions.
TEST_F(BatchControl, EmptyListBeginsAndFinishesEachPassAtOnce)
{
    Traiter();
    EXPECT_EQ(Started(), 0u);
    EXPECT_EQ(FStatus->Label1->Caption(), "Nombre d'image(s) à traiter : 0");
    EXPECT_EQ(FStatus->GroupBox1->Caption(), "Traitement des grandes images terminé");
    EXPECT_EQ(FStatus->GroupBox2->Caption(), "Traitement des vignettes terminé");
    EXPECT_TRUE(Tree(photos.path()).empty()) << "no folder created";
    EXPECT_TRUE(mainWindow->Showing());
    EXPECT_FALSE(FStatus->Showing());
    // An empty run counts as a finished one: it gives the ordinary summary, with zero images, and
    // not an error.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, "Information");
    EXPECT_EQ(boxes.boxes[0].text, "Traitement terminé en 0 s.\n0 image(s) convertie(s)");
}

// Both passes are off while an image is listed, so the refusal can come from the settings alone.
// It must come before the status window opens and before the main window's commands are touched.
TEST_F(BatchControl, NoPassTickedIsRefusedAndTouchesNothing)
{
    settings.largeImagesPass = false;
    settings.thumbnailsPass = false;
    Image("a.jpg");
    Traiter();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].icon, tk::TMsgIcon::Error);
    EXPECT_EQ(boxes.boxes[0].title, "Erreur");
    EXPECT_EQ(boxes.boxes[0].text,
              "Traitement impossible !\r\nVous devez sélectionner au moins un traitement à "
              "effectuer \r\ndans la fenêtre de configuration.");
    EXPECT_EQ(Started(), 0u);
    EXPECT_EQ(Tree(photos.path()), (std::vector<std::string>{"a.jpg"}));
    EXPECT_TRUE(mainWindow->Showing());
    EXPECT_EQ(commandsGreyed, 0) << "the main window's commands stay as they were";
    EXPECT_FALSE(FStatus->Showing());
}

// Rows whose results would land on one file: only the first writes it.
struct Collision {
    // Serves as the ending of the test's name and as the text printed for the parameter, so it has
    // to be made of letters and digits and be unique in the suite.
    const char* name;
    bool png;
    // In list order, which decides the outcome: the first row gets the file and the later one is
    // refused.
    std::vector<std::string> rows;
    std::vector<std::string> after; // the folder's files afterwards
    // Counts images, not refused results: a.tga would meet a.jpeg's result both as a.jpg and as
    // TN-a.png, yet it adds one.
    int failedImages;
};

// GoogleTest finds this by its name and argument type when it prints a parameter; without it the
// messages would show the structure's raw bytes.
void PrintTo(const Collision& c, std::ostream* out) { *out << c.name; }

class Collisions : public BatchControl, public testing::WithParamInterface<Collision> {};

TEST_P(Collisions, LaterRowIsNotConvertedAndKeepsItsSource)
{
    const Collision& c = GetParam();
    settings.backup = false;
    if (c.png)
        UsePngForLargeImages();
    for (const std::string& row : c.rows)
        Image(row);
    // Replaces the gated script with one that writes at once, because Traiter is called without
    // steps and nothing would open the gate.
    UseConverter(WriteStandInScript(tools, "quick", "printf x > \"$4\""));
    Traiter();
    // The whole listing is compared, so a lost source and an unexpected extra file both fail the
    // test.
    EXPECT_EQ(Tree(photos.path()), c.after);
    const std::vector<QString> errors = ErrorTexts();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("\n%1 image(s) en échec :\n").arg(c.failedImages)))
        << errors[0].toStdString();
}

// In JPEG mode a.jpeg gives a.jpg and stays beside it, and a.tga would give a.jpg again, so it is
// refused. In PNG mode p.jpg is replaced by p.png, while p.tga, which would give the same p.png,
// keeps its file. The pair that differs in letter case needs a file system that tells x.JPG from
// x.jpg; their thumbnails would both be TN-x.png.
INSTANTIATE_TEST_SUITE_P(
    SameFolder, Collisions,
    testing::Values(
        Collision{"OtherExtensionsJpeg",
                  false,
                  {"a.jpeg", "a.tga"},
                  {"a.jpeg", "a.jpg", "a.tga", "thumbnail", "thumbnail/TN-a.png"},
                  1},
        // Each rewritten in place, but their thumbnails meet.
        Collision{
            "LetterCaseJpeg", false, {"x.JPG", "x.jpg"}, {"thumbnail", "thumbnail/TN-x.png", "x.JPG", "x.jpg"}, 1},
        Collision{
            "OtherExtensionsPng", true, {"p.jpg", "p.tga"}, {"p.png", "p.tga", "thumbnail", "thumbnail/TN-p.png"}, 1}),
    [](const testing::TestParamInfo<Collision>& info) { return std::string(info.param.name); });

// Settings that every image would fail with, or that would lose an image
// or write outside its folder: the run stops before it writes anything,
// with one box naming the setting.
struct RefusedSetting {
    const char* name;
    // Gets the photo folder as well as the settings, since a case may need something on disk for
    // its setting to matter.
    std::function<void(TRunSettings& settings, const TempFolder& photos)> apply;
    // A part of the message, looked for anywhere in the box's text, so a case can quote just the
    // words that name the setting and what is wrong with it.
    const char* reason;
    // What was there before the run, as a refusal adds nothing: a.jpg, and the kept folder in the
    // case that makes it.
    std::vector<std::string> after; // the folder's files afterwards
};

void PrintTo(const RefusedSetting& s, std::ostream* out) { *out << s.name; }

class RefusedSettings : public BatchControl, public testing::WithParamInterface<RefusedSetting> {};

// The gated converter stays in place and no step would release it, so the test relies on the
// refusal coming before any conversion; the empty log confirms it.
TEST_P(RefusedSettings, StopTheRunBeforeAnythingIsWritten)
{
    GetParam().apply(settings, photos);
    const std::string source = Image("a.jpg");
    Traiter();
    EXPECT_EQ(Started(), 0u);
    EXPECT_EQ(ReadText(source), "image a.jpg");
    EXPECT_EQ(Tree(photos.path()), GetParam().after);
    EXPECT_TRUE(mainWindow->Showing());
    EXPECT_FALSE(FStatus->Showing());
    const std::vector<QString> errors = ErrorTexts();
    // One box for the whole run, however many images or passes the setting would have spoiled.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].startsWith("Traitement impossible !")) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(QString::fromUtf8(GetParam().reason))) << errors[0].toStdString();
}

// Sizes, quality and colours are kept as text, so a case can hold "12 px" as well as a number out
// of range: -5 is under 1, 150 over 100, and 1 colour under 2. The prefix with a NUL is built with
// an explicit length of 2; from the literal alone it would end at the NUL, come out empty and meet
// the other refusal.
INSTANTIATE_TEST_SUITE_P(
    Settings, RefusedSettings,
    testing::Values(
        RefusedSetting{"NegativeSize",
                       [](TRunSettings& settings, const TempFolder&) { settings.large.size = "-5"; },
                       "Onglet « Grandes Images » : « Taille du plus grand coté » vaut « -5 » : un nombre entier de 1 "
                       "à 1048576 est attendu.",
                       {"a.jpg"}},
        RefusedSetting{"ThumbnailSizeNotANumber",
                       [](TRunSettings& settings, const TempFolder&) { settings.thumbnails.size = "12 px"; },
                       "Onglet « Vignettes » : « Taille du plus grand coté » vaut « 12 px »",
                       {"a.jpg"}},
        RefusedSetting{"QualityTooHigh",
                       [](TRunSettings& settings, const TempFolder&) { settings.large.quality = "150"; },
                       "« Compression JPEG » vaut « 150 » : un nombre entier de 0 à 100 est attendu.",
                       {"a.jpg"}},
        RefusedSetting{"OneColour",
                       [](TRunSettings& settings, const TempFolder&) { settings.thumbnails.colours = "1"; },
                       "Onglet « Vignettes » : « Nombre de couleurs » vaut « 1 » : un nombre entier de 2 à 256",
                       {"a.jpg"}},
        RefusedSetting{"EmptyBackupPrefix",
                       [](TRunSettings& settings, const TempFolder&) { settings.backupPrefix = {}; },
                       "« Préfixe pour l'original » est vide",
                       {"a.jpg"}},
        RefusedSetting{"BackupPrefixWithSlash",
                       [](TRunSettings& settings, const TempFolder& photos) {
                           // With this folder present, "kept/" followed by a file name would be a
                           // usable path, so the refusal has to come from the slash and not from a
                           // missing folder.
                           photos.folder("kept");
                           settings.backupPrefix = "kept/";
                       },
                       "« Préfixe pour l'original » contient « / »",
                       {"a.jpg", "kept"}},
        RefusedSetting{"ThumbnailPrefixWithSlash",
                       [](TRunSettings& settings, const TempFolder&) {
                           // With the first pass off, the thumbnail settings are the ones in use.
                           // From inside the thumbnail folder, "../" would lead the result back
                           // among the photos.
                           settings.largeImagesPass = false;
                           settings.thumbnailPrefix = "../";
                       },
                       "Onglet « Vignettes » : « Préfixe » contient « / »",
                       {"a.jpg"}},
        RefusedSetting{"BackupPrefixWithANul",
                       [](TRunSettings& settings, const TempFolder&) { settings.backupPrefix = std::string("\0X", 2); },
                       "« Préfixe pour l'original » contient un caractère de contrôle",
                       {"a.jpg"}},
        RefusedSetting{"ThumbnailPrefixWithANewline",
                       [](TRunSettings& settings, const TempFolder&) { settings.thumbnailPrefix = "TN\n"; },
                       "Onglet « Vignettes » : « Préfixe » contient un caractère de contrôle",
                       {"a.jpg"}},
        RefusedSetting{"NoFormatTicked",
                       [](TRunSettings& settings, const TempFolder&) { settings.large.format = TOutputFormat::None; },
                       "Onglet « Grandes Images » : ni « JPEG » ni « PNG » n'est coché",
                       {"a.jpg"}}),
    [](const testing::TestParamInfo<RefusedSetting>& info) { return std::string(info.param.name); });

// A "thumbnail" link back to the image's own folder, with no prefix, would
// make each thumbnail the image itself.
TEST_F(BatchControl, ThumbnailNeverReplacesItsOwnImageThroughALink)
{
    settings.largeImagesPass = false;
    settings.thumbnailPrefix = {};
    // The thumbnail must end in .jpg like its source: with no prefix and the link to ".",
    // thumbnail/a.jpg and a.jpg are then one and the same file.
    settings.thumbnails.format = TOutputFormat::Jpeg;
    photos.link("thumbnail", ".");
    const std::string source = Image("a.jpg");
    // Had the conversion been let through, this script would have left "x" in the source, which
    // the comparison after the run would show.
    UseConverter(WriteStandInScript(tools, "quick", "printf x > \"$4\""));
    Traiter();
    EXPECT_EQ(ReadText(source), "image a.jpg");
    const std::vector<QString> errors = ErrorTexts();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].contains("« thumbnail » est un lien symbolique, pas un dossier")) << errors[0].toStdString();
}

// The converter writes the thumbnail through the folder the run opened: a
// link planted in its place while the conversion runs leads nowhere.
TEST_F(BatchControl, ALinkPlantedDuringTheConversionCannotRedirectTheThumbnail)
{
    // Leaves the thumbnail as the first conversion, the one during which the folder is swapped.
    settings.largeImagesPass = false;
    Image("a.jpg");
    photos.folder("elsewhere");
    TraiterWith({AtTheFirstConversion([this] {
                     // The script is held before its write, so the folder changes name between the
                     // start of the conversion and the output. The link then takes the old name
                     // and points to another folder.
                     std::filesystem::rename(photos / "thumbnail", photos / "moved");
                     photos.link("thumbnail", "elsewhere");
                 }),
                 Release()});
    ASSERT_TRUE(AllStepsDone());
    // The text after << is evaluated only when the check fails, so the first error is not asked of
    // an empty list.
    EXPECT_TRUE(ErrorTexts().empty()) << ErrorTexts()[0].toStdString();
    EXPECT_EQ(Tree(photos / "elsewhere"), std::vector<std::string>{});
    // The thumbnail followed the folder to its new name, and the folder behind the link stayed
    // empty.
    EXPECT_EQ(ReadText(photos / "moved/TN-a.png"), "x");
}

TEST_F(BatchControl, FailuresAreReportedOnceAtTheEndWithTheConverterReason)
{
    settings.thumbnailsPass = false;
    settings.backup = false;
    // The script decides by its output path: a name with "bad" gives a reason on the error stream
    // and fails, one with "none" reports success but writes nothing, and the others get a small
    // file.
    UseConverter(WriteStandInScript(tools, "picky",
                                    "case \"$4\" in\n"
                                    "  *bad*) echo 'cannot decode the picture' >&2; exit 1;;\n"
                                    "  *none*) exit 0;;\n"
                                    "esac\n"
                                    "printf x > \"$4\""));
    // Five bad images and one without output fail and one succeeds, which gives the summary's
    // counts of 6 and 1. The failures are mixed with the success to show that the run goes on
    // after each.
    for (const char* name : {"bad1.jpg", "fine.jpg", "none.tga", "bad2.jpg", "bad3.jpg", "bad4.jpg", "bad5.jpg"})
        Image(name);
    Traiter();
    const std::vector<QString> errors = ErrorTexts();
    ASSERT_EQ(errors.size(), 1u);
    const QStringList lines = errors[0].split('\n');
    // The summary, then every failure, each image once.
    ASSERT_EQ(lines.size(), 9) << errors[0].toStdString();
    EXPECT_EQ(lines[0], "Traitement terminé en 0 s.");
    EXPECT_EQ(lines[1], "1 image(s) convertie(s)");
    EXPECT_EQ(lines[2], "6 image(s) en échec :");
    EXPECT_EQ(lines[3], QString::fromStdString(photos / "bad1.jpg") + " (grande image) : cannot decode the picture");
    // The exit status was 0 here, so the failure is known from the missing file. The message names
    // the expected result, none.jpg, beside the source, none.tga.
    EXPECT_EQ(lines[4],
              QString::fromStdString(photos / "none.tga") +
                  " (grande image) : le convertisseur n'a écrit aucun fichier " +
                  QString::fromStdString(photos / "none.jpg"));
    EXPECT_EQ(lines[8], QString::fromStdString(photos / "bad5.jpg") + " (grande image) : cannot decode the picture");
    EXPECT_TRUE(mainWindow->Showing()) << "the box comes once the main window is back";

    // Without any converter, every image fails at once.
    boxes.boxes.clear();
    // No file of this name was made in the tools folder, so starting the converter fails. The
    // boxes were emptied just before, so the count that follows concerns this run alone.
    UseConverter(tools / "nconvert");
    Traiter();
    ASSERT_EQ(ErrorTexts().size(), 1u);
    EXPECT_TRUE(ErrorTexts()[0].contains("le convertisseur ne démarre pas : fichier ou dossier introuvable"))
        << ErrorTexts()[0].toStdString();
}

// The two folders that differ only in letter case are neighbours in the order but stay two
// entries, as they are different folders. "/a/Photos/" comes first although its row is the later
// one, so the order between them does not depend on the rows. The repeated "/b/" and "/a/photos/"
// appear once.
TEST(FolderList, HoldsEachFolderOnceSortedWithoutRegardToCase)
{
    const std::vector<TBatchRow> rows = {
        {"/b/", "1.jpg"}, {"/a/photos/", "2.jpg"}, {"/a/Photos/", "3.jpg"}, {"/b/", "4.jpg"}, {"/a/photos/", "5.jpg"}};
    EXPECT_EQ(MakeFolderList(rows), (std::vector<std::string>{"/a/Photos/", "/a/photos/", "/b/"}));
    EXPECT_TRUE(MakeFolderList({}).empty());
}

} // namespace
