// The order in which a run's writes reach the disk, read off the system
// calls of a real run (under strace, no root needed): the backup and the
// source's content flushed, then the converter's new file flushed, placed
// and its folder flushed, and only then the source removed and that removal
// flushed. A power cut between any two of them loses nothing.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "BatchFixture.h"
#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;

// One PNG run with a backup, of one photo: the run that the check below
// watches.
class WriteOrderSubject : public BatchFixture {};

TEST_F(WriteOrderSubject, PngRunWithABackup)
{
    if (const char* folder = std::getenv("TAVELUNE_WRITE_ORDER_FOLDER")) {
        fs::create_directory(folder);
        root = folder;
        converter::test::WriteBytes(std::string(folder) + "/a.jpg", converter::test::JpegFixture(200, 100));
        List(folder, "a.jpg");
    } else {
        Jpeg("a.jpg", 200, 100);
        ListFile("a.jpg");
    }
    settings.large.format = TOutputFormat::Png;
    settings.thumbnailsPass = false;
    Traiter();
    EXPECT_TRUE(ErrorTexts().empty()) << ErrorTexts()[0].toStdString();
}

struct Call {
    std::string pid;
    std::string text;
};

std::vector<Call> ReadCalls(const std::string& log)
{
    std::vector<Call> calls;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        const std::size_t blank = line.find(' ');
        const std::size_t text = line.find_first_not_of(' ', blank);
        if (text != std::string::npos && line.ends_with("= 0"))
            calls.push_back({line.substr(0, blank), line.substr(text)});
    }
    return calls;
}

// The first call from `from` on that holds every one of `parts`.
std::optional<std::size_t> Find(const std::vector<Call>& calls, std::size_t from, std::vector<std::string> parts,
                                const std::string& pid = {})
{
    for (std::size_t i = from; i < calls.size(); ++i) {
        bool all = pid.empty() || calls[i].pid == pid;
        for (const std::string& part : parts)
            all = all && calls[i].text.find(part) != std::string::npos;
        if (all)
            return i;
    }
    return std::nullopt;
}

TEST(WriteOrder, EveryStepIsOnDiskBeforeTheNextOneDependsOnIt)
{
    if (::access("/usr/bin/strace", X_OK) != 0)
        GTEST_SKIP() << "needs strace";
    testing_support::TempFolder work;
    const std::string folder = work / "photos";
    const std::string log = work / "calls";
    const testing_support::ProgramResult run = testing_support::RunProgram(
        {"/usr/bin/strace", "-f", "-y", "-qq", "-o", log, "-e",
         "trace=linkat,renameat,renameat2,unlinkat,fsync,fdatasync", fs::read_symlink("/proc/self/exe").string(),
         "--gtest_filter=WriteOrderSubject.PngRunWithABackup"},
        {"QT_QPA_PLATFORM=offscreen", "TAVELUNE_WRITE_ORDER_FOLDER=" + folder, "HOME=" + work.path()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<Call> calls = ReadCalls(log);
    const std::string inFolder = "<" + folder + ">";

    const auto backup = Find(calls, 0, {"linkat(", "/a.jpg\"", "/Original_a.jpg\""});
    ASSERT_TRUE(backup) << "the backup is a second name of the source";
    const auto contentFlushed = Find(calls, *backup, {"fsync(", "</" + folder.substr(1) + "/a.jpg>"});
    const auto backupFlushed = Find(calls, *backup, {"fsync(", inFolder + ")"});
    ASSERT_TRUE(contentFlushed && backupFlushed) << "the source's content and the backup's name are flushed";

    const auto placed = Find(calls, *backupFlushed, {"linkat(", inFolder + ", \"a.png\""});
    ASSERT_TRUE(placed) << "the PNG takes its name after the backup is on disk";
    const std::string converter = calls[*placed].pid;
    bool fileFlushed = false;
    for (std::size_t i = *backupFlushed; i < *placed; ++i)
        fileFlushed = fileFlushed ||
            (calls[i].pid == converter && calls[i].text.starts_with("fsync(") &&
             calls[i].text.find("(deleted)") != std::string::npos);
    EXPECT_TRUE(fileFlushed) << "the PNG is flushed before it takes its name";
    const auto placementFlushed = Find(calls, *placed, {"fsync(", inFolder + ")"}, converter);
    ASSERT_TRUE(placementFlushed) << "the PNG's name is flushed";

    const auto removed = Find(calls, 0, {"unlinkat(", inFolder + ", \"a.jpg\""});
    ASSERT_TRUE(removed) << "the source goes";
    EXPECT_GT(*removed, *placementFlushed) << "only once the PNG is on disk";
    EXPECT_TRUE(Find(calls, *removed, {"fsync(", inFolder + ")"})) << "the removal is flushed";
}

} // namespace
