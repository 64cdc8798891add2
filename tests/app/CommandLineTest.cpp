/*
 * Tests the command line at two levels. ReadCommandLine and ArgumentsForQt are called directly
 * with lists of arguments, then the built program is run as a process and its output, errors and
 * exit status are compared. The tables hold the rules: help wins over version, "--" ends the
 * options, and Qt's own options are passed over together with their values. The last test ties the
 * printed version to the version block in the executable.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "system/VersionBlock.h"

namespace {

using Request = TCommandLine::TRequest;

struct ReadCase {
    const char* name;
    std::vector<std::string> arguments;
    Request request;
    // Only a start carries a folder: "/photos --help" asks for help and expects none here.
    std::optional<std::string> folder;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadCommandLineTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadCommandLineTest, TellsWhatTheArgumentsAskFor)
{
    const ReadCase& c = GetParam();
    const TCommandLine line = ReadCommandLine(c.arguments);
    EXPECT_EQ(line.request, c.request);
    EXPECT_EQ(line.folder, c.folder);
    // An error text goes with a refusal and with nothing else, so a refusal without a reason
    // fails, and so does a reason without a refusal.
    EXPECT_EQ(line.error.empty(), c.request != Request::Refused) << line.error;
}

// In "-platform --help" the help stands where the option's value would be, and is still answered.
// A final "-platform" lacks its value, yet the start goes ahead with folder "a". In "-platform xcb
// a" the value must not be taken for the folder. Of several folders the first counts, even when a
// later one follows "--".
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadCommandLineTest,
    testing::Values(ReadCase{"Nothing", {}, Request::Start, std::nullopt},
                    ReadCase{"AFolder", {"/photos"}, Request::Start, "/photos"},
                    ReadCase{"TheFirstOfSeveral", {"a", "b"}, Request::Start, "a"},
                    ReadCase{"LoneDashIsAName", {"-"}, Request::Start, "-"},
                    ReadCase{"Help", {"--help"}, Request::Help, std::nullopt},
                    ReadCase{"ShortHelp", {"-h"}, Request::Help, std::nullopt},
                    ReadCase{"HelpBesideAFolder", {"/photos", "--help"}, Request::Help, std::nullopt},
                    ReadCase{"HelpWinsOverVersion", {"--version", "-h"}, Request::Help, std::nullopt},
                    ReadCase{"HelpWinsOverAnOptionQtHasNotTaken", {"-platform", "--help"}, Request::Help, std::nullopt},
                    ReadCase{"Version", {"--version"}, Request::Version, std::nullopt},
                    ReadCase{"UnknownLongOption", {"--bogus"}, Request::Refused, std::nullopt},
                    ReadCase{"UnknownShortOption", {"a", "-x"}, Request::Refused, std::nullopt},
                    ReadCase{"QtOptionAndItsValue", {"-platform", "xcb", "a"}, Request::Start, "a"},
                    ReadCase{"QtOptionWithTwoDashes", {"--style", "fusion", "a"}, Request::Start, "a"},
                    ReadCase{"QtOptionWithItsValueJoined", {"-style=fusion", "a"}, Request::Start, "a"},
                    ReadCase{"QtSwitch", {"-reverse", "a"}, Request::Start, "a"},
                    ReadCase{"QtOptionLast", {"a", "-platform"}, Request::Start, "a"},
                    ReadCase{"QtSwitchGivenAValue", {"-reverse=x"}, Request::Refused, std::nullopt},
                    ReadCase{"QtOptionJoinedThatQtReadsApart", {"-platform=xcb"}, Request::Refused, std::nullopt},
                    ReadCase{"QtOptionReadJoinedOnly", {"-qmljsdebugger=port:4000", "a"}, Request::Start, "a"},
                    ReadCase{"UnknownOptionAfterAQtOption", {"-platform", "xcb", "-x"}, Request::Refused, std::nullopt},
                    ReadCase{"EndOfOptions", {"--"}, Request::Start, std::nullopt},
                    ReadCase{"FolderNamedHelp", {"--", "--help"}, Request::Start, "--help"},
                    ReadCase{"FolderNamedVersionAfterAFolder", {"a", "--", "--version"}, Request::Start, "a"},
                    ReadCase{"FolderAfterEndLikeAnOption", {"--", "-x", "y"}, Request::Start, "-x"},
                    ReadCase{"SecondEndIsAName", {"--", "--"}, Request::Start, "--"},
                    ReadCase{"DotSlashHelp", {"./--help"}, Request::Start, "./--help"}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(CommandLine, QtSeesOnlyWhatComesBeforeTheEndOfOptions)
{
    std::vector<std::string> given = {"tavelune", "-platform", "offscreen", "a", "--", "-style", "x"};
    std::vector<char*> argv;
    // These pointers lead into the strings of the vector above, which must not change while argv
    // is in use.
    for (std::string& argument : given)
        argv.push_back(argument.data());
    // As in a real argv, a null pointer follows the last argument and is not counted.
    argv.push_back(nullptr);
    // The program's name, "-platform", "offscreen" and "a" make 4; "--" and what follows it stay
    // hidden from Qt.
    EXPECT_EQ(ArgumentsForQt(int(given.size()), argv.data()), 4);
}

// The real program, as a shell runs it: what it prints and its exit status.
struct ProcessCase {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> environment; // beside XDG_RUNTIME_DIR
    // 0 when help or version was printed, 1 when the display could not be opened, 2 when an option
    // was refused.
    int exitCode;
    std::string output;
    std::string errors; // empty: nothing; otherwise one line starting with this
};

void PrintTo(const ProcessCase& c, std::ostream* os) { *os << c.name; }

class ProgramCommandLine : public testing::TestWithParam<ProcessCase> {};

const std::string kNoDisplay = "tavelune : aucun affichage graphique";
// Qt's offscreen platform draws into memory, so Qt starts without a display server.
const std::vector<std::string> kOffscreen = {"QT_QPA_PLATFORM=offscreen"};
// Names a display that no server is expected to answer for, unlike kNoDisplay's cases, where none
// is named.
const std::vector<std::string> kUnreachable = {"DISPLAY=:4242"};

TEST_P(ProgramCommandLine, AnswersOnTheTerminal)
{
    const ProcessCase& c = GetParam();
    // Qt wants a runtime folder that only its owner can enter, and otherwise prints a warning.
    // That would break the checks for an empty or one-line error output, hence the fresh folder
    // and its mode 0700.
    const testing_support::TempFolder runtime;
    ::chmod(runtime.path().c_str(), 0700);
    std::vector<std::string> environment = c.environment;
    environment.push_back("XDG_RUNTIME_DIR=" + runtime.path());
    // A program that wrongly opened its window would never end: timeout
    // ends it with 124.
    std::vector<std::string> argv = {"/usr/bin/timeout", "60", TAVELUNE_BIN_DIR "/tavelune"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const testing_support::ProgramResult result = testing_support::RunProgram(argv, environment, std::nullopt, true);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.errors;
    EXPECT_EQ(result.output, c.output);
    if (c.errors.empty()) {
        EXPECT_EQ(result.errors, "");
    } else {
        // Only the beginning is compared, because the rest can depend on the machine, as the list
        // of installed modules does. The line count and the final newline then make sure that
        // nothing else was printed around the message, by Qt for instance.
        EXPECT_TRUE(result.errors.starts_with(c.errors)) << result.errors;
        EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
        EXPECT_TRUE(result.errors.ends_with("\n")) << result.errors;
    }
}

// An unknown option gives 2 with and without a display, so the arguments are judged before the
// display is tried. In QtTakesNothingAfterTheEnd the offscreen platform stands after "--": were Qt
// to see it, the start would succeed and the missing display would go unreported.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramCommandLine,
    testing::Values(
        ProcessCase{"HelpWithoutDisplay", {"--help"}, {}, 0, HelpText(), ""},
        ProcessCase{"HelpWithADisplay", {"-h"}, kOffscreen, 0, HelpText(), ""},
        ProcessCase{"HelpAfterAQtOption", {"-platform", "offscreen", "--help"}, {}, 0, HelpText(), ""},
        ProcessCase{"VersionWithoutDisplay", {"--version"}, {}, 0, "tavelune 1.4.0\n", ""},
        ProcessCase{"VersionOnAnUnreachableDisplay", {"--version"}, kUnreachable, 0, "tavelune 1.4.0\n", ""},
        ProcessCase{"NoDisplay", {}, {}, 1, "", kNoDisplay},
        ProcessCase{"UnreachableDisplay",
                    {"/"},
                    kUnreachable,
                    1,
                    "",
                    "tavelune : impossible d'ouvrir l'affichage graphique (DISPLAY=:4242)."},
        // After "--" a folder named like an option is a folder, for Qt too:
        // the start goes on to the display, which is missing.
        ProcessCase{"FolderNamedHelp", {"--", "--help"}, {}, 1, "", kNoDisplay},
        ProcessCase{"QtTakesNothingAfterTheEnd", {"--", "-platform", "offscreen"}, {}, 1, "", kNoDisplay},
        ProcessCase{"UnknownOption",
                    {"--bogus"},
                    kOffscreen,
                    2,
                    "",
                    "tavelune : option inconnue « --bogus » (tavelune --help affiche l'aide)"},
        ProcessCase{"UnknownOptionWithoutDisplay", {"--bogus"}, {}, 2, "", "tavelune : option inconnue « --bogus »"},
        ProcessCase{"UnknownPlatform",
                    {"-platform", "nosuch"},
                    {},
                    1,
                    "",
                    "tavelune : module d'affichage « nosuch » introuvable (modules installés : "},
        ProcessCase{
            "QtOptionsGoToQt", {"-platform", "offscreen", "-x"}, {}, 2, "", "tavelune : option inconnue « -x »"}),
    [](const testing::TestParamInfo<ProcessCase>& info) { return std::string(info.param.name); });

// The version printed is the one the executable's version block carries.
TEST(CommandLine, VersionIsTheVersionBlocks)
{
    const std::optional<sys::FixedFileInfo> block = sys::ReadVersionBlock(TAVELUNE_BIN_DIR "/tavelune");
    ASSERT_TRUE(block);
    // Each half of a 32-bit word holds one number: 0x00010004 gives 1 and 4, and a low word of 0
    // gives the third number, so the line reads "tavelune 1.4.0". The fourth number is not
    // printed.
    EXPECT_EQ(VersionText(),
              "tavelune " + std::to_string(block->FileVersionMS >> 16) + "." +
                  std::to_string(block->FileVersionMS & 0xFFFF) + "." + std::to_string(block->FileVersionLS >> 16) +
                  "\n");
}

} // namespace
