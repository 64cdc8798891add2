// nconvert never leaves a partial output and never damages its source: on
// any failure the target and the source are as they were and no temporary
// file remains.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "NconvertProcess.h"
#include "support/TempFolder.h"

namespace converter::test {
namespace {

namespace fs = std::filesystem;

class WholeOrNothingTest : public testing::Test {
protected:
    void SetUp() override
    {
        source = dir / "photo.jpg";
        WriteBytes(source, JpegFixture(640, 480));
    }

    static RunResult Convert(const std::string& from, const std::string& to, const RunLimits& limits = {})
    {
        return RunNconvert({"-out", "jpeg", "-o", to, "-ratio", "-resize", "150", "150", "-rtype", "linear", "-edetail",
                            "-q", "80", from},
                           limits);
    }

    // A failed conversion: exit 1 and one line naming `file`.
    static void ExpectFailureNaming(const RunResult& run, const std::string& file)
    {
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_TRUE(run.printedOneErrorLine()) << run.err;
        EXPECT_NE(run.err.find(file), std::string::npos) << run.err;
    }

    testing_support::TempFolder dir;
    std::string source;
};

TEST_F(WholeOrNothingTest, ConvertsInPlaceKeepingThePermissions)
{
    ::chmod(source.c_str(), 0604);
    const RunResult run = Convert(source, source);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(DecodeFile(source).image.width, 150);
    EXPECT_EQ(ModeOf(source), 0604u);
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"photo.jpg"});
}

TEST_F(WholeOrNothingTest, ANewFileGetsTheUsualPermissions)
{
    RunLimits limits;
    limits.umask = 027;
    const std::string target = dir / "new.jpg";
    ASSERT_EQ(Convert(source, target, limits).exitCode, 0);
    EXPECT_EQ(ModeOf(target), 0640u);
}

// Files among the malformed ones whose picture is whole all the same (the
// decoders' own tests say why); they convert like any other.
const std::set<std::string> kWholeAmongBad = {"pillow_truncated_app14.jpg", "libpng_empty_ancillary_chunks.png",
                                              "libgd_bug00248.tga"};

TEST_F(WholeOrNothingTest, EachMalformedCorpusFileFailsCleanly)
{
    const std::string corpus = TAVELUNE_CORPUS_DIR "/bad";
    if (!fs::exists(corpus))
        GTEST_SKIP() << "no corpus at " << corpus;
    int seen = 0;
    for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
        if (!entry.is_regular_file())
            continue;
        ++seen;
        SCOPED_TRACE(entry.path().string());
        const testing_support::TempFolder work;
        const std::string bad = work / ("bad" + entry.path().extension().string());
        const Bytes original = ReadBytes(entry.path());
        WriteBytes(bad, original);
        if (kWholeAmongBad.count(entry.path().filename())) {
            EXPECT_EQ(Convert(bad, work / "out.jpg").exitCode, 0);
            continue;
        }

        // To a new file, then in place: nothing is written either way.
        ExpectFailureNaming(Convert(bad, work / "out.jpg"), bad);
        ExpectFailureNaming(Convert(bad, bad), bad);
        EXPECT_EQ(ReadBytes(bad), original);
        EXPECT_EQ(NamesIn(work.path()), std::vector<std::string>{fs::path(bad).filename()});
    }
    EXPECT_GT(seen, 30);
}

TEST_F(WholeOrNothingTest, ATruncatedSourceIsNeverWrittenOverItself)
{
    Bytes half = ReadBytes(source);
    half.resize(half.size() / 2);
    WriteBytes(source, half);
    ExpectFailureNaming(Convert(source, source), source);
    EXPECT_EQ(ReadBytes(source), half);
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"photo.jpg"});
}

TEST_F(WholeOrNothingTest, AnUnusableTargetLeavesEverythingAsItWas)
{
    const std::string folder = dir.folder("a folder");
    const std::string file = dir / "a file";
    WriteBytes(file, {7});
    const Bytes before = ReadBytes(source);
    const std::string targets[] = {
        folder,                  // the target is a folder
        dir / "missing/out.jpg", // its folder does not exist
        file + "/out.jpg",       // its "folder" is a file
    };
    for (const std::string& target : targets) {
        ExpectFailureNaming(Convert(source, target), target);
        EXPECT_TRUE(fs::is_directory(folder));
        EXPECT_TRUE(fs::is_empty(folder));
        EXPECT_EQ(ReadBytes(file), Bytes{7});
        EXPECT_EQ(ReadBytes(source), before);
        EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"a file", "a folder", "photo.jpg"}));
    }
}

TEST_F(WholeOrNothingTest, AnUnwritableFolderLeavesItsFileAsItWas)
{
    // Root may write anywhere, so the conversion then runs as "nobody",
    // which must be able to read the source and enter the folders.
    ::chmod(dir.path().c_str(), 0755);
    RunLimits limits;
    limits.unprivileged = true;
    if (RunNconvert({"-h"}, limits).exitCode != 0)
        GTEST_SKIP() << "nconvert cannot run as an unprivileged user here";
    const std::string folder = dir.folder("locked");
    const std::string target = folder + "/old.jpg";
    WriteBytes(target, {1, 2, 3});
    ::chmod(folder.c_str(), 0555);
    const RunResult run = Convert(source, target, limits);
    ::chmod(folder.c_str(), 0755);
    ExpectFailureNaming(run, target);
    EXPECT_EQ(ReadBytes(target), (Bytes{1, 2, 3}));
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"old.jpg"});
}

} // namespace
} // namespace converter::test
