// A run over images that an earlier run, or another instance of the
// program, worked on: what is done is known by its marks and left as it
// is, what was interrupted is finished, and what another instance holds is
// left to it; a folder swapped for a link sends nothing elsewhere.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "BatchFixture.h"
#include "conversion/StandInConverter.h"
#include "support/RunProgram.h"
#include "system/Descriptor.h"

namespace {

namespace fs = std::filesystem;
using converter::test::Bytes;
using converter::test::ReadBytes;

class SecondRun : public BatchFixture {
protected:
    void ListAgain(const std::vector<std::string>& names)
    {
        rows.clear();
        for (const std::string& name : names)
            ListFile(name);
        boxes.boxes.clear();
    }
    // The large image a run marks as its own, as an interrupted run left it.
    void ConvertAsARun(const std::string& source, const std::string& output)
    {
        const testing_support::ProgramResult run =
            testing_support::RunProgram({TAVELUNE_BIN_DIR "/nconvert", "-out", "png", "-o", output, "-ratio", "-resize",
                                         "64", "64", "-mark", "large", source},
                                        {}, std::nullopt, true);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
    }
};

// In every mode, a second run over what the first one made, results
// listed too, changes no byte and says so.
TEST_F(SecondRun, ChangesNoByteInAnyMode)
{
    struct Mode {
        const char* name;
        bool png;
        bool deleteOriginal;
    };
    for (const Mode mode : {Mode{"JPEG with backups", false, false}, Mode{"JPEG, originals deleted", false, true},
                            Mode{"PNG with backups", true, false}, Mode{"PNG, originals deleted", true, true}}) {
        SCOPED_TRACE(mode.name);
        fs::remove_all(photos.path());
        fs::create_directory(photos.path());
        Jpeg("a.jpg", 200, 100);
        Jpeg("b.jpeg", 120, 100);
        Tga("c.tga", 100, 200);
        settings.large.format = mode.png ? TOutputFormat::Png : TOutputFormat::Jpeg;
        settings.backup = !mode.deleteOriginal;
        ListAgain({"a.jpg", "b.jpeg", "c.tga"});
        Traiter();
        ASSERT_TRUE(ErrorTexts().empty()) << ErrorTexts()[0].toStdString();
        const std::map<std::string, Bytes> first = ContentsOf(photos.path());

        std::vector<std::string> listed;
        for (const char* name : {"a.jpg", "b.jpeg", "b.jpg", "c.tga", "c.jpg"})
            if (fs::exists(photos / name))
                listed.push_back(name);
        ListAgain(listed);
        Traiter();
        EXPECT_EQ(ContentsOf(photos.path()), first);
        if (listed.empty())
            continue; // a PNG run left no picture that a scan lists
        ASSERT_EQ(InformationTexts().size(), 1u);
        EXPECT_TRUE(InformationTexts()[0].contains("\n0 image(s) convertie(s)\n" + QString::number(listed.size()) +
                                                   " image(s) déjà traitée(s)"))
            << InformationTexts()[0].toStdString();
    }
}

// A PNG whose run ended (a power cut, a kill) before it removed the source:
// the next run removes the source, as that run would have done, once the
// backup holds it. A source changed since its PNG was made is kept.
TEST_F(SecondRun, FinishesAnInterruptedPngRun)
{
    const Bytes original = ReadBytes(Jpeg("a.jpg", 200, 100));
    ConvertAsARun(photos / "a.jpg", photos / "a.png");
    ASSERT_EQ(::link((photos / "a.jpg").c_str(), (photos / "Original_a.jpg").c_str()), 0);
    const Bytes png = ReadBytes(photos / "a.png");
    Jpeg("b.jpg", 100, 100);
    ConvertAsARun(photos / "b.jpg", photos / "b.png");
    const Bytes changed = ReadBytes(Jpeg("b.jpg", 90, 100));

    settings.large.format = TOutputFormat::Png;
    ListAgain({"a.jpg", "b.jpg"});
    Traiter();
    EXPECT_FALSE(Exists(photos / "a.jpg"));
    EXPECT_EQ(ReadBytes(photos / "a.png"), png);
    EXPECT_EQ(ReadBytes(photos / "Original_a.jpg"), original);
    EXPECT_EQ(SizeOf(photos / "thumbnail/TN-a.png"), std::make_pair(32, 16));
    EXPECT_EQ(ReadBytes(photos / "b.jpg"), changed);
    const std::vector<QString> errors = ErrorTexts();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].contains("b.jpg (grande image) : « b.png » existe déjà")) << errors[0].toStdString();
}

// A run cut short once its backups stood but before it converted (on a disk
// without hard links a backup is a copy): the next run takes each copy that
// holds its image's very bytes for the backup and converts the image; a
// backup name holding anything else is still refused.
TEST_F(SecondRun, FinishesARunCutShortAfterItsBackupCopies)
{
    const Bytes original = ReadBytes(Jpeg("a.jpg", 200, 100));
    fs::copy_file(photos / "a.jpg", photos / "Original_a.jpg");
    const Bytes other = ReadBytes(Jpeg("Original_b.jpg", 90, 100));
    const Bytes b = ReadBytes(Jpeg("b.jpg", 100, 100));

    settings.thumbnailsPass = false;
    ListAgain({"a.jpg", "b.jpg"});
    Traiter();
    EXPECT_EQ(SizeOf(photos / "a.jpg"), std::make_pair(64, 32));
    EXPECT_EQ(ReadBytes(photos / "Original_a.jpg"), original);
    EXPECT_EQ(ReadBytes(photos / "b.jpg"), b);
    EXPECT_EQ(ReadBytes(photos / "Original_b.jpg"), other);
    const std::vector<QString> errors = ErrorTexts();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].contains("b.jpg (grande image) : la copie « Original_b.jpg » existe déjà"))
        << errors[0].toStdString();
}

// Another instance of the program holds an image: this one leaves it, and
// says so, without calling it a failure.
TEST_F(SecondRun, LeavesAnImageAnotherInstanceHolds)
{
    const Bytes held = ReadBytes(Jpeg("held.jpg", 200, 100));
    Jpeg("free.jpg", 200, 100);
    const sys::Descriptor other(::open((photos / "held.jpg").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(other.fd(), LOCK_EX), 0);
    ListAgain({"held.jpg", "free.jpg"});
    Traiter();
    EXPECT_EQ(ReadBytes(photos / "held.jpg"), held);
    EXPECT_FALSE(Exists(photos / "Original_held.jpg"));
    EXPECT_FALSE(Exists(photos / "thumbnail/TN-held.png"));
    EXPECT_EQ(SizeOf(photos / "free.jpg"), std::make_pair(64, 32));
    EXPECT_TRUE(ErrorTexts().empty()) << ErrorTexts()[0].toStdString();
    ASSERT_EQ(InformationTexts().size(), 1u);
    EXPECT_TRUE(InformationTexts()[0].contains("1 image(s) laissée(s) à une autre instance de Tavelune"))
        << InformationTexts()[0].toStdString();
}

// Held by another instance in one pass and failed in the other, an image
// is told once, as failed.
TEST_F(SecondRun, AnImageHeldInOnePassAndFailedInTheOtherIsToldOnce)
{
    Jpeg("held.jpg", 200, 100);
    converter::test::WriteBytes(photos / "thumbnail", Bytes{'x'});
    const sys::Descriptor other(::open((photos / "held.jpg").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(other.fd(), LOCK_EX), 0);
    ListAgain({"held.jpg"});
    Traiter();
    ASSERT_EQ(ErrorTexts().size(), 1u);
    const QString text = ErrorTexts()[0];
    EXPECT_TRUE(text.contains("held.jpg (vignette) : « thumbnail » n'est pas un dossier")) << text.toStdString();
    EXPECT_TRUE(text.contains("1 image(s) en échec")) << text.toStdString();
    EXPECT_FALSE(text.contains("autre instance")) << text.toStdString();
}

// The folder of listed images is swapped for a link to another folder
// holding files of the same names: nothing there is touched, and the rows
// fail naming the folder.
TEST_F(SecondRun, AFolderSwappedForALinkSendsNothingElsewhere)
{
    testing_support::TempFolder elsewhere;
    photos.folder("d");
    photos.folder("d/e");
    Jpeg("d/e/x.jpg", 200, 100);
    Jpeg("kept.jpg", 200, 100);
    converter::test::WriteBytes(elsewhere / "x.jpg", converter::test::JpegFixture(200, 100));
    const std::map<std::string, Bytes> before = ContentsOf(elsewhere.path());
    root = photos.path();
    ListAgain({"d/e/x.jpg", "kept.jpg"});
    fs::rename(photos / "d/e", photos / "d/e2");
    fs::create_directory_symlink(elsewhere.path(), photos / "d/e");
    Traiter();
    EXPECT_EQ(ContentsOf(elsewhere.path()), before);
    EXPECT_EQ(SizeOf(photos / "kept.jpg"), std::make_pair(64, 32));
    const std::vector<QString> errors = ErrorTexts();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].contains(
        QString::fromStdString("le dossier « " + photos / "d/e/" + " » passe par un lien symbolique")))
        << errors[0].toStdString();
}

// What a power cut leaves of the files a row writes (hidden files of the
// converter's own pattern, empty files in their places on a disk without
// hard links) goes; anything else stays.
TEST_F(SecondRun, RemovesWhatAPowerCutLeftOfItsOwnFilesOnly)
{
    Jpeg("a.jpg", 200, 100);
    Jpeg("b.jpeg", 80, 100);
    photos.folder("thumbnail");
    for (const char* left : {".a.jpg.Ab12Cd", ".Original_a.jpg.XyZ123", "thumbnail/.TN-a.png.Qq11Ww", "Original_b.jpeg",
                             "b.jpg", "thumbnail/TN-b.png"})
        photos.file(left);
    testing_support::WriteText(photos / ".a.jpg.notes", "mine");
    testing_support::WriteText(photos / ".z.jpg.Ab12Cd", "not a listed image's");
    ListAgain({"a.jpg", "b.jpeg"});
    Traiter();
    EXPECT_TRUE(ErrorTexts().empty()) << ErrorTexts()[0].toStdString();
    EXPECT_EQ(Tree(photos.path()),
              (std::vector<std::string>{".a.jpg.notes", ".z.jpg.Ab12Cd", "Original_a.jpg", "Original_b.jpeg", "a.jpg",
                                        "b.jpeg", "b.jpg", "thumbnail", "thumbnail/TN-a.png", "thumbnail/TN-b.png"}));
    EXPECT_EQ(SizeOf(photos / "Original_b.jpeg"), std::make_pair(80, 100));
    EXPECT_EQ(SizeOf(photos / "b.jpg"), std::make_pair(51, 64));
    EXPECT_EQ(SizeOf(photos / "thumbnail/TN-b.png"), std::make_pair(26, 32));
}

// A source that changes while its PNG is made (a photo edited meanwhile)
// is not the file converted: it is kept beside its PNG, and the box says so.
TEST_F(SecondRun, ASourceChangedDuringItsConversionIsKept)
{
    testing_support::TempFolder tools;
    UseConverter(testing_support::WriteStandInScript(
        tools, "editing",
        "for last in \"$@\"; do :; done\necho more >> \"$last\"\nexec '" TAVELUNE_BIN_DIR "/nconvert' \"$@\""));
    Jpeg("a.jpg", 200, 100);
    settings.large.format = TOutputFormat::Png;
    settings.thumbnailsPass = false;
    settings.backup = false;
    ListAgain({"a.jpg"});
    Traiter();
    EXPECT_TRUE(Exists(photos / "a.jpg"));
    EXPECT_EQ(SizeOf(photos / "a.png"), std::make_pair(64, 32));
    const std::vector<QString> errors = ErrorTexts();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].contains("« a.png » est écrit, mais « a.jpg » a changé depuis : il est gardé"))
        << errors[0].toStdString();
}

} // namespace
