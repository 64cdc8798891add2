/*
 * Drives RunConverter and its yes-or-no form RunAndWait with small shell scripts in the
 * converter's place, and once with the real nconvert. The first tests look at the wait: whether
 * queued events are handled while a child runs, and whether a handler may start a converter in
 * turn. The later ones look at the child: its priority, the arguments it receives, and how its end
 * becomes `started`, `exitCode` and `reason`.
 */
#include "batch/RunAndWait.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTimer>
#include <gtest/gtest.h>

#include "StandInConverter.h"
#include "support/TempFolder.h"
#include "support/TextFile.h"
#include "toolkit/Application.h"
#include "toolkit/Button.h"
#include "toolkit/PlainForm.h"

namespace {

using testing_support::ConverterGate;
using testing_support::ReadText;
using testing_support::TempFolder;
using testing_support::WriteStandInScript;

const TArgumentString kAnyArguments = JpegArgumentString("/nowhere/out.jpg", "150", "80", "/nowhere/in.jpg");

class RunAndWaitTest : public testing::Test {
protected:
    // Notes whether the program processed its messages: a message posted
    // now runs only when something processes them.
    void WatchForPumping()
    {
        // A zero timer fires at the first turn of event processing, so `pumped` still false after
        // a call shows that the call processed no events. The lambda holds `this`, so it has to
        // run before the fixture goes.
        QTimer::singleShot(0, [this] { pumped = true; });
    }
    // A click on the button, queued as the window system would queue it.
    static void QueueClick(tk::TButton* button)
    {
        QWidget* widget = button->Widget();
        const QPointF centre = QRectF(widget->rect()).center();
        const QPointF global = widget->mapToGlobal(centre);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(
                widget,
                new QMouseEvent(type, centre, global, Qt::LeftButton,
                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {}));
    }

    // Where nothing was pumped, the timer of WatchForPumping is still queued; it runs here, while
    // `pumped` exists, instead of in a later test on a destroyed fixture.
    void TearDown() override { QCoreApplication::processEvents(); }

    tk::TApplication application;
    TempFolder folder;
    bool pumped = false;
};

TEST_F(RunAndWaitTest, MissingConverterFailsAtOnceWithoutWaiting)
{
    WatchForPumping();
    EXPECT_FALSE(RunAndWait(folder / "nconvert", kAnyArguments));
    const TConverterRun run = RunConverter(folder / "nconvert", kAnyArguments);
    EXPECT_FALSE(run.started);
    EXPECT_FALSE(run.Succeeded());
    EXPECT_NE(run.reason.find("ne démarre pas"), std::string::npos) << run.reason;
    EXPECT_FALSE(pumped);
}

TEST_F(RunAndWaitTest, ConverterThatEndsAtOnceCausesNoPumping)
{
    WatchForPumping();
    EXPECT_TRUE(RunAndWait("/bin/true", kAnyArguments));
    EXPECT_FALSE(pumped);
}

TEST_F(RunAndWaitTest, ClickQueuedDuringTheWaitIsHandledThen)
{
    const ConverterGate gate(folder);
    // Ends once the click has opened the gate (or after 30 s, failing).
    const std::string converter = WriteStandInScript(folder, "slow", "exec timeout 30 cat '" + gate.path() + "'");
    PlainForm form(&application);
    tk::TButton button(&form, &form, "Button1");
    form.Show();
    bool clicked = false;
    button.OnClick = [&](tk::TComponent*) {
        clicked = true;
        gate.Release();
    };
    // The click has to be queued before the call below, which blocks this thread: it can be
    // delivered only from inside the wait. Without pumping, `timeout` would end `cat` with code
    // 124 and both checks would fail.
    QueueClick(&button);
    const TConverterRun run = RunConverter(converter, kAnyArguments);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(run.exitCode, 0) << "the converter ended by its gate, not by its time limit";
}

TEST_F(RunAndWaitTest, HandlerRunDuringTheWaitMayRunTheConverterItself)
{
    const ConverterGate gate(folder);
    const std::string outer = WriteStandInScript(folder, "outer", "exec timeout 30 cat '" + gate.path() + "'");
    const std::string inner = WriteStandInScript(folder, "inner", ": > '" + gate.path() + "'");
    std::vector<std::string> order;
    // Fires inside the wait of the outer run and starts a second one there. The inner script opens
    // the gate, which lets the outer `cat` end, yet the outer call can return only after this
    // lambda has.
    QTimer::singleShot(0, [&] {
        order.push_back("inner starts");
        order.push_back(RunAndWait(inner, kAnyArguments) ? "inner returns" : "inner failed");
    });
    const TConverterRun run = RunConverter(outer, kAnyArguments);
    order.push_back("outer returns");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(order, (std::vector<std::string>{"inner starts", "inner returns", "outer returns"}));
}

TEST_F(RunAndWaitTest, ConverterRunsAtIdlePriority)
{
    const std::string out = folder / "stat";
    const std::string converter =
        WriteStandInScript(folder, "probe", "read -r line < /proc/self/stat; echo \"$line\" > '" + out + "'");
    ASSERT_TRUE(RunAndWait(converter, kAnyArguments));
    const std::string stat = ReadText(out);
    // The command name, in parentheses, may itself hold blanks, so the split starts after the last
    // `)` and the blank behind it. after[0] is then field 3, and field n is after[n - 3]: nice,
    // field 19, is after[16], and the policy, field 41, is after[38].
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::vector<std::string> after;
    for (std::string field; fields >> field;)
        after.push_back(field);
    ASSERT_GT(after.size(), 38u);
    EXPECT_EQ(after[19 - 3], "19") << "nice";
    EXPECT_EQ(after[41 - 3], std::to_string(SCHED_IDLE)) << "policy";
}

TEST_F(RunAndWaitTest, FailureCarriesTheConverterReason)
{
    struct Case {
        const char* body;
        int exitCode;
        const char* reason;
    };
    // The reason is the last line of the error output, here the second of two, or a message built
    // from the exit code or signal when that output is empty. A signal gives exit code -1, and a
    // success keeps its line too.
    const Case cases[] = {
        {"echo 'reading' >&2; echo 'cannot decode in.jpg' >&2; exit 1", 1, "cannot decode in.jpg"},
        {"exit 4", 4, "le convertisseur a échoué (code 4)"},
        {"kill -TERM $$", -1, "le convertisseur s'est arrêté sur le signal 15"},
        {"echo 'note' >&2; exit 0", 0, "note"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const TConverterRun run = RunConverter(WriteStandInScript(folder, "failing", c.body), kAnyArguments);
        EXPECT_TRUE(run.started);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.Succeeded(), c.exitCode == 0);
        EXPECT_EQ(run.reason, c.reason);
    }
}

TEST_F(RunAndWaitTest, ConverterGetsTheListOfArgumentsUnchanged)
{
    const std::string out = folder / "arguments";
    const std::string converter =
        WriteStandInScript(folder, "echo", "for a in \"$@\"; do printf '[%s]' \"$a\"; done > '" + out + "'");
    // The brackets make empty arguments visible: the empty size fills both places after -resize.
    // An output name that starts with `-` gets `./` in front, so that it cannot be read as an
    // option.
    ASSERT_TRUE(RunAndWait(converter, PngArgumentString("-o \"x\".png", "", "abc", "9", "/in.jpg")));
    EXPECT_EQ(ReadText(out),
              "[-out][png][-o][./-o \"x\".png][-ratio][-resize][][][-rtype][linear][-edetail][-colors]"
              "[abc][-clevel][9][/in.jpg]");
}

TEST_F(RunAndWaitTest, RealConverterTakesAnOddFileNameAsOneArgument)
{
    // Names with blanks, double quotes and a leading "-", given relative to
    // the current folder, so that each argument itself starts with "-".
    const std::string source = "-o \"big\" photo.tga";
    const std::string output = "-q out.jpg";
    {
        // A 2 x 1 TGA: uncompressed true colour, origin top left.
        const unsigned char tga[] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 24, 32, 0, 0, 255, 255, 255, 255};
        std::ofstream file(folder / source, std::ios::binary);
        file.write(reinterpret_cast<const char*>(tga), sizeof tga);
    }
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    // The child inherits the current folder, which gives the relative names their meaning. It is
    // put back before the results are checked, hence the full path given to stat.
    ASSERT_EQ(::chdir(folder.path().c_str()), 0);
    const TConverterRun run =
        RunConverter(TAVELUNE_BIN_DIR "/nconvert", JpegArgumentString(output, "150", "80", source));
    ASSERT_EQ(::chdir(previous), 0);
    EXPECT_TRUE(run.Succeeded()) << run.reason;
    struct stat written {};
    EXPECT_EQ(::stat((folder / output).c_str(), &written), 0);
    EXPECT_GT(written.st_size, 0);
}

} // namespace
