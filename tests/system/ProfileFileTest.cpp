/*
 * Reads and writes INI files through sys::ProfileFile, and compares the whole file byte for byte
 * where the layout matters. Reading ignores the case of names and gives no value for a missing
 * file, section or key. Writing changes just the lines concerned, keeps comments and foreign text,
 * and throws rather than leave a file half changed. ProfileChanges collects such changes and
 * applies them in order at Commit, to the file as it then is. ProfileInteger turns a value's text
 * into an int.
 */
#include "system/ProfileFile.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "support/TempFolder.h"
#include "support/TextFile.h"

namespace {

using testing_support::ReadText;
using testing_support::TempFolder;
using testing_support::WriteText;

// Counts what lies in a folder, so that a test can tell whether a save left another file beside
// the settings.
int EntriesIn(const std::string& folder)
{
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

// An empty expected optional means the key is not found, which is different from a key whose value
// is the empty string.
struct ReadCase {
    const char* name;
    const char* contents;
    const char* section;
    const char* key;
    std::optional<std::string> expected;
};

// GoogleTest looks this function up by the parameter's type and shows the case's name in messages
// instead of the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ProfileRead : public testing::TestWithParam<ReadCase> {};

TEST_P(ProfileRead, FindsTheValueAsTheRulesSay)
{
    const TempFolder folder;
    const std::string path = folder / "settings.ini";
    WriteText(path, GetParam().contents);
    EXPECT_EQ(sys::ProfileFile(path).ReadString(GetParam().section, GetParam().key), GetParam().expected);
}

// Blanks around a value go first, then one pair of matching quotes, so K=""x"" gives "x" with its
// inner quotes. Bytes that are not valid UTF-8 are read as Windows-1252: E9 becomes C3 A9 and 80
// becomes E2 82 AC. The literals are split before "fixe" because f is a hexadecimal digit and
// would be taken into the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileRead,
    testing::Values(ReadCase{"NamesIgnoreCase", "[FConfig]\r\nEdit1=TN-\r\n", "fconfig", "EDIT1", "TN-"},
                    ReadCase{"BlanksAroundDropped", "[S]\r\nK = \t a b \t\r\n", "S", "K", "a b"},
                    ReadCase{"DoubleQuotesRemoved", "[S]\r\nK=\" a \"\r\n", "S", "K", " a "},
                    ReadCase{"SingleQuotesRemoved", "[S]\r\nK='x'\r\n", "S", "K", "x"},
                    ReadCase{"OnlyOnePairOfQuotes", "[S]\r\nK=\"\"x\"\"\r\n", "S", "K", "\"x\""},
                    ReadCase{"UnmatchedQuotesStay", "[S]\r\nK=\"x'\r\n", "S", "K", "\"x'"},
                    ReadCase{"TextAfterTheFirstEquals", "[S]\r\nK=a=b\r\n", "S", "K", "a=b"},
                    ReadCase{"EmptyValue", "[S]\r\nK=\r\n", "S", "K", ""},
                    ReadCase{"LineFeedsAlone", "[A]\nK=1\n[S]\nK=2\n", "S", "K", "2"},
                    ReadCase{"LastLineWithoutEnd", "[S]\r\nK=3", "S", "K", "3"},
                    ReadCase{"FirstOfTwoKeys", "[S]\r\nK=1\r\nK=2\r\n", "S", "K", "1"},
                    ReadCase{"KeyOfAnotherSection", "[A]\r\nK=1\r\n[S]\r\nJ=2\r\n", "S", "K", std::nullopt},
                    ReadCase{"KeyBeforeAnySection", "K=1\r\n[S]\r\n", "S", "K", std::nullopt},
                    ReadCase{"CommentIsNoKey", "[S]\r\n;K=1\r\n", "S", "K", std::nullopt},
                    ReadCase{"AbsentSection", "[A]\r\nK=1\r\n", "S", "K", std::nullopt},
                    ReadCase{"Utf8Kept",
                             "[S]\r\nK=Pr\xC3\xA9"
                             "fixe\r\n",
                             "S", "K",
                             "Pr\xC3\xA9"
                             "fixe"},
                    ReadCase{"Windows1252Fallback",
                             "[S]\r\nK=Pr\xE9"
                             "fixe \x80\r\n",
                             "S", "K",
                             "Pr\xC3\xA9"
                             "fixe \xE2\x82\xAC"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileFile, AbsentFileReadsAsMissing)
{
    const TempFolder folder;
    EXPECT_EQ(sys::ProfileFile(folder / "none.ini").ReadString("S", "K"), std::nullopt);
    // A missing folder on the way counts as a missing file too, not as an error.
    EXPECT_EQ(sys::ProfileFile(folder / "no/such/folder.ini").ReadString("S", "K"), std::nullopt);
}

TEST(ProfileFile, LongValuesAreCutAfter2047Characters)
{
    const TempFolder folder;
    const std::string path = folder / "settings.ini";
    // A is well over the limit and C exactly on it, so C must come back uncut. The lone E9 bytes
    // in B make the file invalid as UTF-8, so it is read as Windows-1252 and each becomes one
    // accented letter.
    WriteText(path,
              "[S]\r\nA=" + std::string(3000, 'x') + "\r\nB=" + std::string(2000, 'y') + std::string(1000, '\xE9') +
                  "\r\nC=" + std::string(2047, 'z') + "\r\n");
    const sys::ProfileFile file(path);
    EXPECT_EQ(file.ReadString("S", "A"), std::string(2047, 'x'));
    // Characters, not bytes: "é" is two bytes in UTF-8.
    std::string accented;
    // 2047 characters less the 2000 y leave room for 47 accented letters, which makes 2094 bytes
    // in all.
    for (int i = 0; i < 47; ++i)
        accented += "\xC3\xA9";
    EXPECT_EQ(file.ReadString("S", "B"), std::string(2000, 'y') + accented);
    EXPECT_EQ(file.ReadString("S", "C"), std::string(2047, 'z'));
}

TEST(ProfileFile, NewFileGetsSectionsAndKeysInCrLf)
{
    const TempFolder folder;
    const std::string path = folder / "settings.ini";
    const sys::ProfileFile file(path);
    file.WriteString("FMain", "RadioButton1", "1");
    file.WriteString("FMain", "RadioButton2", "0");
    file.WriteString("FConfig", "Edit2", "");
    // The key is found whatever its case: its value changes in place and the spelling first
    // written stays. The section is no longer the last one by then, so the write must also find
    // its way back to it.
    file.WriteString("FMain", "radiobutton1", "0");
    EXPECT_EQ(ReadText(path), "[FMain]\r\nRadioButton1=0\r\nRadioButton2=0\r\n\r\n[FConfig]\r\nEdit2=\r\n");
}

TEST(ProfileFile, EveryValueWrittenReadsBackUnchanged)
{
    const TempFolder folder;
    const std::string path = folder / "settings.ini";
    const sys::ProfileFile file(path);
    // Several of these would not survive being written as they are: reading would strip the blanks
    // around " a" and the quotes of "x" in quotes. Others look like a comment, a section header or
    // a second equals sign, and must still come back as plain text.
    for (const std::string value : {"", "TN-", "Original_ ", " a", "\t", " ", "\"x\"", "'x'", "\"", "\"x'", "a = b",
                                    "; not a comment", "[x]", "\"\"",
                                    "Pr\xC3\xA9"
                                    "fixe"}) {
        file.WriteString("S", "K", value);
        EXPECT_EQ(file.ReadString("S", "K"), value) << '[' << value << ']';
    }
    file.WriteString("S", "K", " padded ");
    // A value with blanks at its ends is put in quotes, which reading takes off again.
    EXPECT_EQ(ReadText(path), "[S]\r\nK=\" padded \"\r\n");
}

TEST(ProfileFile, WritingKeepsEverythingElseOfAHandWrittenFile)
{
    const TempFolder folder;
    const std::string path = folder / "settings.ini";
    // Comments, a foreign section, blank lines, LF-only lines.
    const std::string head = "; my settings\n[Other]\nKeep = \"this\"\n\n[fconfig]\r\n; the prefix\r\n";
    // The file ends without a line end after X=1, so one has to be added before Y can follow on
    // its own line.
    WriteText(path, head + "Edit1 = old\r\nUnknown=5\r\n\r\n[Last]\r\nX=1");
    const sys::ProfileFile file(path);
    file.WriteString("FConfig", "EDIT1", "TN-");
    file.WriteString("FConfig", "SpinEdit1", "150");
    file.WriteString("Last", "Y", "2");
    // In "Edit1 =TN-" the text up to the equals sign is kept as typed and only what follows is
    // replaced. The new key goes after the section's last key, before the blank line that
    // separates it from the next section.
    EXPECT_EQ(ReadText(path), head + "Edit1 =TN-\r\nUnknown=5\r\nSpinEdit1=150\r\n\r\n[Last]\r\nX=1\r\nY=2\r\n");
}

TEST(ProfileFile, ErasingASectionKeepsOnlyItsComments)
{
    const TempFolder folder;
    const std::string path = folder / "settings.ini";
    WriteText(path, "[A]\r\nK=1\r\n[List]\r\n; note\r\nL0=a\r\nL1=b\r\n\r\n[B]\r\nK=2\r\n");
    const sys::ProfileFile file(path);
    file.EraseSection("list");
    // The header, the keys and the blank line after them are gone. The note stays where it was and
    // so now follows the lines of section A.
    EXPECT_EQ(ReadText(path), "[A]\r\nK=1\r\n; note\r\n[B]\r\nK=2\r\n");
    // Erasing a section that is not there changes nothing and throws nothing.
    file.EraseSection("Absent");
    EXPECT_EQ(ReadText(path), "[A]\r\nK=1\r\n; note\r\n[B]\r\nK=2\r\n");
}

TEST(ProfileFile, WriteKeepsThePermissionBits)
{
    const TempFolder folder;
    const std::string path = folder / "settings.ini";
    WriteText(path, "[S]\r\nK=1\r\n");
    // Under the usual umask a newly made file gets 0644, so finding 0640 afterwards shows that the
    // old mode was carried over.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    sys::ProfileFile(path).WriteString("S", "K", "2");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadText(path), "[S]\r\nK=2\r\n");
}

TEST(ProfileFile, SymlinkIsWrittenThroughToItsTarget)
{
    const TempFolder folder;
    folder.folder("real");
    const std::string target = folder / "real/settings.ini";
    WriteText(target, "[S]\r\nK=1\r\n");
    // Both links hold relative paths, which count from the folder of the link and not from the
    // current folder.
    const std::string link = folder.link("link.ini", "real/settings.ini");
    // The target does not exist yet, but its folder does, so writing through the link has to
    // create the file there.
    const std::string dangling = folder.link("new.ini", "real/created.ini");
    sys::ProfileFile(link).WriteString("S", "K", "2");
    sys::ProfileFile(dangling).WriteString("S", "K", "3");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(std::filesystem::is_symlink(dangling));
    EXPECT_EQ(ReadText(target), "[S]\r\nK=2\r\n");
    EXPECT_EQ(ReadText(folder / "real/created.ini"), "[S]\r\nK=3\r\n");
}

TEST(ProfileFile, TwoProgramsSavingAtOnceLoseNoKey)
{
    const TempFolder folder;
    const std::string path = folder / "settings.ini";
    // Each write reads the file, changes it and saves it again. If two processes did this at once
    // without waiting for each other, the later save would drop the key the other had just added.
    const auto writeKeys = [&path](const std::string& prefix) {
        const sys::ProfileFile file(path);
        for (int i = 0; i < 40; ++i)
            file.WriteString(prefix, "K" + std::to_string(i), std::to_string(i));
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child must leave by _exit on both ways out. An exception or a return would carry it
        // on into its copy of the test runner, and would destroy its copy of the temporary folder
        // while the parent still uses it.
        try {
            writeKeys("Child");
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    writeKeys("Parent");
    int status = 0;
    // The keys are counted only once both writers are done.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const sys::ProfileFile file(path);
    EXPECT_EQ(file.ReadSection("Child").size(), 40u);
    EXPECT_EQ(file.ReadSection("Parent").size(), 40u);
}

TEST(ProfileFile, UnwritableFileIsLeftWhole)
{
    const TempFolder folder;
    const std::string path = folder / "settings.ini";
    const std::string before = "; hand-made\r\n[S]\r\nK=1\r\n";
    WriteText(path, before);
    // Replacing a file by renaming another over it needs no write permission on the file itself,
    // so the refusal has to come from looking at its mode. It is expected for root as well: this
    // test is not skipped for root, as the next one is.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const sys::ProfileFile file(path);
    EXPECT_THROW(file.WriteString("S", "K", "2"), std::runtime_error);
    EXPECT_THROW(file.EraseSection("S"), std::runtime_error);
    EXPECT_EQ(ReadText(path), before);
    // A failed write does not spoil the object, which can still read.
    EXPECT_EQ(file.ReadString("S", "K"), "1");
    EXPECT_EQ(EntriesIn(folder.path()), 1) << "no new file left beside it";
}

TEST(ProfileFile, UnwritableFolderIsLeftAlone)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder";
    const TempFolder folder;
    const std::string locked = folder.folder("locked");
    const std::string path = locked + "/settings.ini";
    WriteText(path, "[S]\r\nK=1\r\n");
    // The file itself stays writable. Only new names in its folder are forbidden, and that alone
    // must make the save fail.
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    EXPECT_THROW(sys::ProfileFile(path).WriteString("S", "K", "2"), std::runtime_error);
    ::chmod(locked.c_str(), 0755);
    EXPECT_EQ(ReadText(path), "[S]\r\nK=1\r\n");
}

TEST(ProfileFile, WhatIsNotARegularFileIsRefusedWithoutWaiting)
{
    const TempFolder folder;
    const std::string fifo = folder / "fifo.ini";
    // A plain open of a FIFO waits for the other end, so without a check of the file's type the
    // test would hang here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string directory = folder.folder("dir.ini");
    for (const std::string& path : {fifo, directory}) {
        const sys::ProfileFile file(path);
        // Reading throws here, whereas a file that is absent just reads as missing.
        EXPECT_THROW(file.ReadString("S", "K"), std::runtime_error) << path;
        EXPECT_THROW(file.WriteString("S", "K", "1"), std::runtime_error) << path;
    }
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    // The FIFO has not been replaced by a regular file.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(ProfileFile, NamesAndValuesThatWouldBreakTheLinesAreRefused)
{
    const TempFolder folder;
    const std::string path = folder / "settings.ini";
    WriteText(path, "[S]\r\nK=1\r\n");
    const sys::ProfileFile file(path);
    // The line break would end the value and let the rest be read as a section and a key of its
    // own.
    EXPECT_THROW(file.WriteString("S", "K", "x\r\n[S]\r\nJ=injected"), std::invalid_argument);
    // K=J would be read back as key K, a leading semicolon makes the line a comment, and a bracket
    // ends the section name early.
    EXPECT_THROW(file.WriteString("S", "K=J", "1"), std::invalid_argument);
    EXPECT_THROW(file.WriteString("S", ";K", "1"), std::invalid_argument);
    EXPECT_THROW(file.WriteString("S]x", "K", "1"), std::invalid_argument);
    EXPECT_THROW(file.WriteString("", "K", "1"), std::invalid_argument);
    // The length is given because a string made from the bare literal would stop at the zero byte
    // and be a valid "K".
    EXPECT_THROW(file.WriteString("S", std::string("K\0", 2), "1"), std::invalid_argument);
    EXPECT_EQ(ReadText(path), "[S]\r\nK=1\r\n");
}

} // namespace

namespace {

TEST(ProfileFile, ReplacingASectionMovesItWholeToTheEnd)
{
    const TempFolder folder;
    const std::string path = folder / "settings.ini";
    WriteText(path, "[FConfigComboBox1]\r\nL0=a\r\nL1=b\r\nL2=c\r\nItemIndex=2\r\n\r\n[B]\r\nK=2\r\n");
    const sys::ProfileFile file(path);
    // Keys of the old section that are not in the new list, here L1 and L2, disappear with it.
    // Writing the two keys one by one would have left them.
    file.ReplaceSection("FConfigComboBox1", {{"L0", "x"}, {"ItemIndex", "-1"}});
    EXPECT_EQ(ReadText(path), "[B]\r\nK=2\r\n\r\n[FConfigComboBox1]\r\nL0=x\r\nItemIndex=-1\r\n");
    // ReadSection gives the keys in the order of the file and finds the section whatever its case.
    EXPECT_EQ(file.ReadSection("fconfigcombobox1"), (sys::ProfileKeys{{"L0", "x"}, {"ItemIndex", "-1"}}));
    EXPECT_TRUE(file.ReadSection("Absent").empty());
}

TEST(ProfileChanges, AreMadeInOrderOnTheFileAsItIsAtCommitAndABadOneIsRefusedAtOnce)
{
    const TempFolder folder;
    const std::string path = folder / "settings.ini";
    sys::ProfileChanges changes(path);
    changes.WriteString("A", "K", "1");
    // The arguments are checked when the change is asked for, not at Commit. The refused change is
    // not kept, so the later Commit goes through without a key J.
    EXPECT_THROW(changes.WriteString("A", "J", "x\r\n[B]"), std::invalid_argument);
    changes.ReplaceSection("L", {{"L0", "x"}});
    changes.WriteString("A", "K", "2");
    changes.EraseSection("Gone");
    EXPECT_FALSE(std::filesystem::exists(path)) << "nothing written before Commit";
    // Changed meanwhile by another program: kept, as one key more.
    WriteText(path, "; hand\r\n[Gone]\r\nX=1\r\n[A]\r\nOther=3\r\n");
    // In order: K=1 is added to the section A that is now there, L is put at the end, K becomes 2
    // in place, and Gone goes with its key X. The comment and Other=3 stay.
    changes.Commit();
    EXPECT_EQ(ReadText(path), "; hand\r\n[A]\r\nOther=3\r\nK=2\r\n\r\n[L]\r\nL0=x\r\n");
    // Committing again must not throw, and leaves no second file in the folder.
    changes.Commit();
    EXPECT_EQ(EntriesIn(folder.path()), 1);
}

TEST(ProfileInteger, ReadsSignedDecimalAndHexadecimal)
{
    // A $ or 0x after the sign marks hexadecimal, so -$10 is -16, while "ff" without either is no
    // number and 007 is plain decimal. The whole text has to fit: 12a is refused, not read as 12,
    // and so is a value one beyond the range of int. The lowest int is written as a difference
    // because 2147483648 itself does not fit an int.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"0", 0},
        {"150", 150},
        {"-20", -20},
        {"+7", 7},
        {"007", 7},
        {"$1", 1},
        {"$ff", 255},
        {"0x0", 0},
        {"0X1A", 26},
        {"-$10", -16},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"yes", std::nullopt},
        {"1.5", std::nullopt},
        {"12a", std::nullopt},
        {"ff", std::nullopt},
        {"--1", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(sys::ProfileInteger(text), expected) << '"' << text << '"';
}

} // namespace
