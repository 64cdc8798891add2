// « Restaurer les originaux » after runs in every mode: each original back
// byte for byte under its own name, the run's results, thumbnails and
// backups gone; what no run made, or what changed since, left as it is.
#include <unistd.h>

#include <filesystem>
#include <map>

#include "BatchFixture.h"
#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;
using converter::test::Bytes;
using converter::test::ReadBytes;

class Restore : public BatchFixture {
protected:
    void Restaurer()
    {
        boxes.boxes.clear();
        BatchFixture::Restaurer();
    }
    QString LastBoxText() const { return boxes.boxes.empty() ? QString() : boxes.boxes.back().text; }
};

TEST_F(Restore, TakesBackARunInEveryModeWithBackups)
{
    for (const bool png : {false, true}) {
        SCOPED_TRACE(png ? "PNG" : "JPEG");
        fs::remove_all(photos.path());
        fs::create_directory(photos.path());
        photos.folder("sub");
        Jpeg("a.jpg", 200, 100);
        Jpeg("b.jpeg", 120, 100);
        Tga("sub/c.tga", 100, 200);
        const std::map<std::string, Bytes> originals = ContentsOf(photos.path());
        settings.large.format = png ? TOutputFormat::Png : TOutputFormat::Jpeg;
        rows.clear();
        for (const char* name : {"a.jpg", "b.jpeg", "sub/c.tga"})
            ListFile(name);
        Traiter();
        ASSERT_TRUE(ErrorTexts().empty()) << ErrorTexts()[0].toStdString();
        ASSERT_NE(ContentsOf(photos.path()), originals);

        Restaurer();
        EXPECT_EQ(ContentsOf(photos.path()), originals);
        EXPECT_EQ(Tree(photos.path()),
                  (std::vector<std::string>{"a.jpg", "b.jpeg", "sub", "sub/c.tga", "sub/thumbnail", "thumbnail"}))
            << "the thumbnail folders stay, emptied";
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].title, "Information");
        EXPECT_TRUE(LastBoxText().contains("\n3 image(s) restaurée(s)")) << LastBoxText().toStdString();
        EXPECT_TRUE(mainWindow->Showing());
        EXPECT_FALSE(FStatus->Showing());
        EXPECT_EQ(FStatus->GroupBox1->Caption(), "Restauration des originaux terminée");
    }
}

// What a run did not make, what it converted without a backup, and a
// backup that no longer is the converted photo's original: left as they
// are, each said so.
TEST_F(Restore, NeverTouchesWhatItCannotTakeBack)
{
    Jpeg("mine.jpg", 200, 100);
    Jpeg("deleted.jpg", 200, 100);
    Jpeg("swapped.jpg", 200, 100);
    ListFile("deleted.jpg");
    settings.backup = false;
    Traiter();
    rows.clear();
    ListFile("swapped.jpg");
    settings.backup = true;
    Traiter();
    Jpeg("Original_swapped.jpg", 50, 50); // another picture under the backup's name
    const std::map<std::string, Bytes> before = ContentsOf(photos.path());

    rows.clear();
    for (const char* name : {"mine.jpg", "deleted.jpg", "swapped.jpg"})
        ListFile(name);
    Restaurer();
    EXPECT_EQ(ContentsOf(photos.path()), before);
    const QString text = LastBoxText();
    EXPECT_EQ(boxes.boxes.back().title, "Erreur");
    EXPECT_TRUE(text.contains("\n0 image(s) restaurée(s)\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\n1 image(s) converties sans copie de l'original (« Supprimer l'original ») : rien à "
                              "restaurer\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("\n1 image(s) que Tavelune n'a pas converties : laissées telles quelles\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromStdString(photos / "swapped.jpg") +
                              " : la copie « Original_swapped.jpg » n'est pas l'original de cette conversion"))
        << text.toStdString();
}

// A restore cut short (a power cut after the original took its name back,
// before the PNG went) is finished by the next one.
TEST_F(Restore, FinishesARestoreCutShort)
{
    const Bytes original = ReadBytes(Jpeg("a.jpg", 200, 100));
    settings.large.format = TOutputFormat::Png;
    settings.thumbnailsPass = false;
    ListFile("a.jpg");
    Traiter();
    ASSERT_EQ(::rename((photos / "Original_a.jpg").c_str(), (photos / "a.jpg").c_str()), 0);
    Restaurer();
    EXPECT_EQ(Tree(photos.path()), (std::vector<std::string>{"a.jpg"}));
    EXPECT_EQ(ReadBytes(photos / "a.jpg"), original);
    EXPECT_TRUE(LastBoxText().contains("\n1 image(s) restaurée(s)")) << LastBoxText().toStdString();
}

// "Annuler" during the pause of a restore: the images not reached stay
// converted, with their backups.
TEST_F(Restore, StopsAtAnnulerDuringItsPause)
{
    Jpeg("a.jpg", 200, 100);
    Jpeg("b.jpg", 200, 100);
    ListFile("a.jpg");
    ListFile("b.jpg");
    Traiter();
    const std::map<std::string, Bytes> converted = ContentsOf(photos.path());
    FStatus->Button2->Click(); // "Pause", before the restore begins
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [this] {
        if (FStatus->Showing())
            FStatus->Button1->Click();
    });
    cancel.start(5);
    Restaurer();
    cancel.stop();
    EXPECT_EQ(ContentsOf(photos.path()), converted);
    EXPECT_TRUE(boxes.boxes.empty()) << "a cancelled restore that met no failure says nothing";
    FStatus->Button2->Click(); // "Reprendre", for the tests after this one
}

} // namespace
