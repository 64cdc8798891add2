// "Traiter" and "Restaurer les originaux" as the main window gives them: its
// commands while a run goes on, and its list after one.
#include <algorithm>
#include <map>

#include <QTimer>

#include "ProgramFixture.h"
#include "batch/FenStatus.h"
#include "config/FenConfig.h"
#include "conversion/StandInConverter.h"
#include "converter/Fixtures.h"
#include "imaging/TestPictures.h"
#include "support/FolderNames.h"
#include "support/StandInScript.h"
#include "support/TempFolder.h"

namespace {

using converter::test::Bytes;
using converter::test::JpegFixture;
using converter::test::ReadBytes;
using converter::test::WriteBytes;
using testing_support::Tree;

// The program on a folder of photos, the run's settings given known values
// in the configuration window (large images 64 px JPEG with backups,
// thumbnails 32 px PNG).
class RunFromTheMainWindow : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        FConfig->CheckBox3->SetChecked(true);
        FConfig->CheckBox2->SetChecked(true);
        FConfig->CheckBox4->SetChecked(false);
        FConfig->EditOriginal->SetText(QStringLiteral("Original_"));
        FConfig->SpinEdit2->SetText(QStringLiteral("64"));
        FConfig->RadioButtonJPEG->SetChecked(true);
        FConfig->Edit1->SetText(QStringLiteral("TN-"));
        FConfig->SpinEdit1->SetText(QStringLiteral("32"));
        FConfig->RadioButton2->SetChecked(true);
    }

    void Jpeg(const std::string& relative, int width, int height)
    {
        WriteBytes(photos / relative, JpegFixture(width, height));
    }
    void Tga(const std::string& relative, int width, int height)
    {
        WriteBytes(photos / relative, converter::test::TgaFixture(imaging::test::Textured(width, height)));
    }
    std::vector<QString> ErrorTexts() const
    {
        std::vector<QString> texts;
        for (const auto& box : boxes.boxes)
            if (box.title == "Erreur")
                texts.push_back(box.text);
        return texts;
    }
    // Every file under the photo folder with its bytes.
    std::map<std::string, Bytes> Contents() const
    {
        std::map<std::string, Bytes> contents;
        for (const std::string& entry : Tree(photos.path()))
            if (std::filesystem::is_regular_file(photos / entry))
                contents[entry] = ReadBytes(photos / entry);
        return contents;
    }
    std::vector<tk::TControl*> RunCommands() const
    {
        return {FMain->RadioButton1, FMain->RadioButton2, FMain->Button1, FMain->Button2};
    }

    testing_support::TempFolder photos;
};

// The commands that would start the run again are greyed while it goes on;
// "Annuler" brings the main window back with them.
TEST_F(RunFromTheMainWindow, GreysItsCommandsDuringARunAndGivesThemBackAfterAnnuler)
{
    testing_support::TempFolder tools;
    const testing_support::ConverterGate gate(tools);
    Restart({.converter = testing_support::WriteStandInScript(
                 tools, "gated", "timeout 30 cat '" + gate.path() + "' > /dev/null || exit 9\nprintf x > \"$4\"")});
    Jpeg("a.jpg", 40, 30);
    Jpeg("b.jpg", 40, 30);
    PasteFolder(photos.path());
    ASSERT_EQ(FMain->ListView1->Count(), 2);

    bool cancelled = false;
    std::vector<bool> enabledDuringTheRun;
    bool mainShownDuringTheRun = true;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (!cancelled && FStatus->Showing()) {
            for (tk::TControl* control : RunCommands())
                enabledDuringTheRun.push_back(control->Enabled());
            mainShownDuringTheRun = FMain->Showing();
            FStatus->Button1->Click(); // "Annuler"
            cancelled = true;
        } else if (cancelled) {
            gate.TryRelease();
        }
    });
    driver.start(5);
    FMain->Button1->Click();
    driver.stop();

    ASSERT_TRUE(cancelled);
    EXPECT_EQ(enabledDuringTheRun, std::vector<bool>(4, false));
    EXPECT_FALSE(mainShownDuringTheRun);
    EXPECT_TRUE(FMain->Showing());
    for (tk::TControl* control : RunCommands())
        EXPECT_TRUE(control->Enabled()) << control->Name();
    EXPECT_FALSE(FStatus->Showing());
    EXPECT_FALSE(FMain->RunGate().UnderWay());
}

// A run refused before it begins leaves the main window as it was.
TEST_F(RunFromTheMainWindow, ARefusedRunLeavesTheCommandsAsTheyWere)
{
    FConfig->CheckBox3->SetChecked(false);
    FConfig->CheckBox2->SetChecked(false);
    Jpeg("a.jpg", 40, 30);
    PasteFolder(photos.path());
    boxes.boxes.clear();
    FMain->Button1->Click();
    ASSERT_EQ(ErrorTexts().size(), 1u);
    EXPECT_TRUE(ErrorTexts()[0].startsWith("Traitement impossible !")) << ErrorTexts()[0].toStdString();
    EXPECT_EQ(Tree(photos.path()), (std::vector<std::string>{"a.jpg"}));
    EXPECT_TRUE(FMain->Showing());
    for (tk::TControl* control : RunCommands())
        EXPECT_TRUE(control->Enabled()) << control->Name();
    EXPECT_FALSE(FStatus->Showing());
}

// The menu's « Restaurer les originaux » takes back the run of the listed
// images.
TEST_F(RunFromTheMainWindow, RestaurerTakesBackTheRunOfTheListedImages)
{
    Jpeg("a.jpg", 200, 100);
    Tga("b.tga", 100, 200);
    const std::map<std::string, Bytes> originals = Contents();
    PasteFolder(photos.path());
    ASSERT_EQ(FMain->ListView1->Count(), 2);
    FMain->Button1->Click();
    ASSERT_TRUE(ErrorTexts().empty()) << ErrorTexts()[0].toStdString();
    ASSERT_NE(Contents(), originals);

    FMain->Restaurer1->Click();
    EXPECT_TRUE(ErrorTexts().empty()) << ErrorTexts()[0].toStdString();
    EXPECT_EQ(Contents(), originals);
    EXPECT_TRUE(boxes.boxes.back().text.contains("\n2 image(s) restaurée(s)")) << boxes.boxes.back().text.toStdString();
    EXPECT_TRUE(FMain->Showing());
    EXPECT_FALSE(FStatus->Showing());
}

// After a run, "Tous les sous-répertoires" lists the photos again, and
// neither the run's backups nor its thumbnails.
TEST_F(RunFromTheMainWindow, ASecondScanListsNoneOfTheRunsOwnFiles)
{
    photos.folder("2024");
    Jpeg("a.jpg", 200, 100);
    Jpeg("2024/b.jpeg", 80, 80);
    Tga("2024/c.tga", 40, 30);
    Jpeg("Original_trip.jpg", 40, 40); // a photo of the user's own, named like a backup
    FMain->RadioButton2->SetChecked(true);
    PasteFolder(photos.path());
    ASSERT_EQ(FMain->ListView1->Count(), 4);
    FMain->Button1->Click();
    ASSERT_TRUE(ErrorTexts().empty()) << ErrorTexts()[0].toStdString();
    ASSERT_TRUE(std::filesystem::exists(photos / "2024/thumbnail/TN-b.png"));

    PasteFolder(photos.path() + "/");
    std::vector<std::string> listed = RowNames();
    std::sort(listed.begin(), listed.end());
    // b.jpg and c.jpg are the run's JPEGs of b.jpeg and c.tga, photos as any.
    EXPECT_EQ(listed, (std::vector<std::string>{"Original_trip.jpg", "a.jpg", "b.jpeg", "b.jpg", "c.jpg", "c.tga"}));
    EXPECT_EQ(StatusText(), "6 image(s) chargée(s)");
}

} // namespace
