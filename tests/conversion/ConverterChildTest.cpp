/*
 * Starts real child processes through TConverterChild and checks what its Result() says once they
 * have ended. Most tests write a small shell script into a temporary folder to play the converter,
 * and the script leaves its findings in a file there or in its exit code and error output.
 * RunToEnd ties this together: it starts the child, runs a Qt event loop until Ended is emitted,
 * then returns the result. The last test runs the real converter instead.
 */
#include "conversion/ConverterChild.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include <QEventLoop>
#include <gtest/gtest.h>

#include "conversion/ArgumentString.h"
#include "support/StandInScript.h"
#include "support/TempFolder.h"
#include "support/TextFile.h"

namespace {

using testing_support::ReadText;
using testing_support::TempFolder;
using testing_support::WriteStandInScript;

// Serves the tests whose outcome does not depend on the arguments; the missing program and their
// scripts never look at these paths.
const TArgumentString kAnyArguments = JpegArgumentString("/nowhere/out.jpg", "150", "80", "/nowhere/in.jpg");

// One converter whose end reaches the event loop: it is started by its
// exact path, at idle priority, with its arguments as they are, and tells
// why it failed.
class ConverterChildTest : public testing::Test {
protected:
    // Starts the program and lets the event loop run until its end.
    static TConverterRun RunToEnd(const std::string& program, const TArgumentString& arguments)
    {
        TConverterChild child;
        // When the start fails the loop is skipped, and the result read below carries the reason.
        if (child.Start(program, arguments.Arguments())) {
            QEventLoop loop;
            QObject::connect(&child, &TConverterChild::Ended, &loop, &QEventLoop::quit);
            // An end that came before the connection was made would never quit the loop, so exec()
            // must not be entered then.
            if (!child.HasEnded())
                loop.exec();
        }
        return child.Result();
    }

    TempFolder folder;
};

TEST_F(ConverterChildTest, MissingConverterFailsAtOnceWithItsReason)
{
    TConverterChild child;
    EXPECT_FALSE(child.Start(folder / "nconvert", kAnyArguments.Arguments()));
    EXPECT_TRUE(child.HasEnded());
    EXPECT_FALSE(child.Result().started);
    EXPECT_TRUE(child.Result().reason.starts_with("le convertisseur ne démarre pas")) << child.Result().reason;
}

TEST_F(ConverterChildTest, ConverterRunsAtIdlePriority)
{
    const std::string out = folder / "stat";
    // The shell's own read opens /proc/self/stat, so "self" is the converter process; a command
    // such as cat would report on itself.
    const std::string converter =
        WriteStandInScript(folder, "probe", "read -r line < /proc/self/stat; echo \"$line\" > '" + out + "'");
    ASSERT_TRUE(RunToEnd(converter, kAnyArguments).Succeeded());
    const std::string stat = ReadText(out);
    // The second field is the program's name in parentheses and may hold blanks or parentheses, so
    // counting starts after the last ")". The first field read here is therefore number 3, and
    // field n lies at index n - 3.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::vector<std::string> after;
    for (std::string field; fields >> field;)
        after.push_back(field);
    // The policy, field 41, lies at index 38, so at least 39 fields are needed before indexing.
    ASSERT_GT(after.size(), 38u);
    EXPECT_EQ(after[19 - 3], "19") << "nice";
    EXPECT_EQ(after[41 - 3], std::to_string(SCHED_IDLE)) << "policy";
}

TEST_F(ConverterChildTest, FailureCarriesTheConverterReason)
{
    struct Case {
        const char* body;
        int exitCode;
        const char* reason;
    };
    // The last line of error output is the reason, even on success. Without one, the reason is
    // made from the exit code or the signal, and a death by signal gives exit code -1.
    const Case cases[] = {
        {"echo 'reading' >&2; echo 'cannot decode in.jpg' >&2; exit 1", 1, "cannot decode in.jpg"},
        {"exit 4", 4, "le convertisseur a échoué (code 4)"},
        {"kill -TERM $$", -1, "le convertisseur s'est arrêté sur le signal 15"},
        {"echo 'note' >&2; exit 0", 0, "note"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Each case rewrites the same script file, which works because the previous run has ended
        // by then.
        const TConverterRun run = RunToEnd(WriteStandInScript(folder, "failing", c.body), kAnyArguments);
        EXPECT_TRUE(run.started);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.Succeeded(), c.exitCode == 0);
        EXPECT_EQ(run.reason, c.reason);
    }
}

TEST_F(ConverterChildTest, ConverterGetsTheListOfArgumentsUnchanged)
{
    const std::string out = folder / "arguments";
    // The brackets show where each argument starts and ends, so an empty one still appears, as
    // "[]".
    const std::string converter =
        WriteStandInScript(folder, "echo", "for a in \"$@\"; do printf '[%s]' \"$a\"; done > '" + out + "'");
    // The output path gains "./" when the list is built; from there on the child must pass
    // everything through as it is.
    ASSERT_TRUE(RunToEnd(converter, PngArgumentString("-o \"x\".png", "", "abc", "9", "/in.jpg")).Succeeded());
    EXPECT_EQ(ReadText(out),
              "[-out][png][-o][./-o \"x\".png][-ratio][-resize][][][-rtype][linear][-edetail][-colors]"
              "[abc][-clevel][9][/in.jpg]");
}

TEST_F(ConverterChildTest, RealConverterTakesAnOddFileNameAsOneArgument)
{
    // Names with blanks, double quotes and a leading "-", given relative to
    // the current folder, so that each argument itself starts with "-".
    const std::string source = "-o \"big\" photo.tga";
    const std::string output = "-q out.jpg";
    {
        // A 2 x 1 TGA: uncompressed true colour, origin top left.
        const unsigned char tga[] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 24, 32, 0, 0, 255, 255, 255, 255};
        // The inner block closes the stream, so the image is fully written before the converter
        // reads it.
        std::ofstream file(folder / source, std::ios::binary);
        file.write(reinterpret_cast<const char*>(tga), sizeof tga);
    }
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    // The child inherits this folder, which is what makes the relative names resolve. It applies
    // to the whole process, so it is restored right after the run, before the results are checked.
    ASSERT_EQ(::chdir(folder.path().c_str()), 0);
    const TConverterRun run = RunToEnd(TAVELUNE_BIN_DIR "/nconvert", JpegArgumentString(output, "150", "80", source));
    ASSERT_EQ(::chdir(previous), 0);
    EXPECT_TRUE(run.Succeeded()) << run.reason;
    struct stat written {};
    EXPECT_EQ(::stat((folder / output).c_str(), &written), 0);
    // A successful exit is not enough: the output must exist under its plain name and hold
    // something.
    EXPECT_GT(written.st_size, 0);
}

} // namespace
