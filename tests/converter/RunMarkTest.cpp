// What a batch run asks the converter to write of itself (-mark), read back
// from the picture's headers, and an output that must be new (-new).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "NconvertProcess.h"
#include "imaging/RunMark.h"
#include "support/TempFolder.h"

namespace converter::test {
namespace {

using imaging::RunMark;

// Nanoseconds since the epoch. The seconds are widened to 64 bits before the multiplication:
// 1700000000 s gives 1.7e18, well within the limit of about 9.2e18.
std::int64_t ModifiedNs(const std::string& path)
{
    // The word struct is needed, because the function stat hides the type of the same name.
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

class RunMarkTest : public testing::Test {
protected:
    // Extra options go before the source, which must come last. The 640 x 480 fixture fitted in
    // 200 x 200 gives 200 x 150.
    RunResult Convert(const std::string& format, const std::vector<std::string>& extra, const std::string& output)
    {
        std::vector<std::string> arguments = {"-out", format, "-o", output, "-ratio", "-resize", "200", "200"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        arguments.push_back(source);
        return RunNconvert(arguments);
    }

    // Must be declared before source, whose initializer uses it: members are initialized in the
    // order of declaration.
    testing_support::TempFolder dir;
    // A name with every kind of byte a file name may hold.
    const std::string source = dir / "-a photo\n\xe9t\xc3\xa9.jpeg";
};

TEST_F(RunMarkTest, NamesTheSourceAndThePictureInBothFormats)
{
    WriteBytes(source, JpegFixture(640, 480));
    const struct Case {
        std::string format, kind, output;
        RunMark::Kind expected;
        int width, height;
    } cases[] = {
        {"jpeg", "large", dir / "out.jpg", RunMark::Kind::LargeImage, 200, 150},
        {"png", "thumbnail", dir / "out.png", RunMark::Kind::Thumbnail, 200, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const RunResult run = Convert(c.format, {"-mark", c.kind}, c.output);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::optional<RunMark> mark = imaging::ReadRunMark(c.output);
        ASSERT_TRUE(mark);
        // The mark mixes two files: name, byte size and modification time belong to the source,
        // width and height to the output. The name is stored without its folder and must survive
        // byte for byte, including the line break and the lone \xe9, which is not valid UTF-8.
        EXPECT_EQ(*mark,
                  (RunMark{c.expected, "-a photo\n\xe9t\xc3\xa9.jpeg",
                           static_cast<std::uint64_t>(std::filesystem::file_size(source)), ModifiedNs(source), c.width,
                           c.height}));
    }
}

TEST_F(RunMarkTest, APictureWithoutItOrEditedSinceHasNone)
{
    WriteBytes(source, JpegFixture(640, 480));
    const std::string unmarked = dir / "unmarked.jpg";
    ASSERT_EQ(Convert("jpeg", {}, unmarked).exitCode, 0);
    EXPECT_FALSE(imaging::ReadRunMark(unmarked));
    EXPECT_FALSE(imaging::ReadRunMark(source));
    // A missing file and a folder give an empty result too, just like a picture without a mark.
    EXPECT_FALSE(imaging::ReadRunMark(dir / "missing.jpg"));
    EXPECT_FALSE(imaging::ReadRunMark(dir.path()));

    // Another program that keeps the comment but changes the picture's size.
    const std::string marked = dir / "marked.jpg";
    ASSERT_EQ(Convert("jpeg", {"-mark", "large"}, marked).exitCode, 0);
    const std::string edited = dir / "edited.jpg";
    std::vector<std::uint8_t> bytes = ReadBytes(marked);
    WriteBytes(edited, bytes);
    // An unchanged copy under another name still has its mark, so the refusal below is due to the
    // changed byte.
    ASSERT_TRUE(imaging::ReadRunMark(edited));
    // FF C0 opens the frame header of a baseline JPEG. Two bytes of length, one of precision and
    // two of height follow, so the width is at i + 7 and i + 8, high byte first. The search starts
    // after the two-byte start marker.
    for (std::size_t i = 2; i + 8 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            // Flips the lowest bit, so 200 becomes 201 and no longer agrees with the width in the
            // mark.
            bytes[i + 8] ^= 1; // the frame's width
            break;
        }
    WriteBytes(edited, bytes);
    EXPECT_FALSE(imaging::ReadRunMark(edited));
    // Cut short inside its headers.
    WriteBytes(edited, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 30));
    EXPECT_FALSE(imaging::ReadRunMark(edited));
}

TEST(RunMarkText, ReadsBackWhatItWritesAndNothingElse)
{
    // Chosen to be awkward: a blank and a control byte in the name, and a negative time, which
    // means before 1970.
    const RunMark mark{RunMark::Kind::Thumbnail, "a b\x01", 12, -5, 3, 4};
    EXPECT_EQ(imaging::ParseRunMark(imaging::RunMarkText(mark)), mark);
    const std::string good = imaging::RunMarkText(mark);
    // Besides damaged ends and added text, the list has an unknown kind, a name field of one digit
    // or none, and a negative size. The size may not be negative although the time may, as the -5
    // above shows.
    for (const std::string& bad :
         {std::string(), good.substr(0, good.size() - 1) + "x", good + " more", good.substr(0, 25),
          std::string("Tavelune run mark 1: huge 3 4 from 61 size 1 modified 1"),
          std::string("Tavelune run mark 1: large 3 4 from 6 size 1 modified 1"),
          std::string("Tavelune run mark 1: large 3 4 from  size 1 modified 1"),
          std::string("Tavelune run mark 1: large 3 4 from 61 size -1 modified 1")}) {
        EXPECT_FALSE(imaging::ParseRunMark(bad)) << bad;
    }
}

// -new: whatever stands at the output, but an empty file, stays as it was.
TEST_F(RunMarkTest, ANewOutputNeverReplacesAFile)
{
    WriteBytes(source, JpegFixture(640, 480));
    const std::string output = dir / "out.jpg";
    const std::string elsewhere = dir / "elsewhere";
    testing_support::WriteText(elsewhere, "kept");
    const struct Case {
        const char* what;
        // Called after the old output is removed, so each case starts from a free path.
        std::function<void()> prepare;
        bool written;
    } cases[] = {
        {"a text file", [&] { testing_support::WriteText(output, "kept"); }, false},
        {"a link", [&] { std::filesystem::create_symlink(elsewhere, output); }, false},
        {"a dangling link", [&] { std::filesystem::create_symlink(dir / "nothing", output); }, false},
        {"an empty file", [&] { testing_support::WriteText(output, ""); }, true},
        {"nothing", [] {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes a link itself and not its target, and does nothing when the path is free.
        // Without it create_symlink would fail on the text file of the first case, and WriteText
        // could write through a link.
        std::filesystem::remove(output);
        c.prepare();
        // Taken after the preparation, so the comparison below also reveals a temporary file left
        // behind or a file created through the dangling link.
        const std::vector<std::string> before = NamesIn(dir.path());
        const RunResult run = Convert("jpeg", {"-new"}, output);
        if (c.written) {
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(DecodeFile(output).image.width, 200);
        } else {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_NE(run.err.find("exists already and is not replaced"), std::string::npos) << run.err;
            EXPECT_EQ(NamesIn(dir.path()), before);
            // Proves that the link was not followed and its target overwritten.
            EXPECT_EQ(testing_support::ReadText(elsewhere), "kept");
        }
    }
}

} // namespace
} // namespace converter::test
