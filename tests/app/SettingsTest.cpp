/*
 * Checks that what the user sets in the main and configuration windows survives a quit and a new
 * start, comparing the settings file byte for byte as well as the controls. A test puts the
 * controls or the file into a chosen state, quits, reads the file, and where it needs a new start
 * calls the fixture's Restart, which keeps the same file. The file is written at the quit, so it
 * is read only after that. Restart also replaces the window pointers, so a control must be reached
 * through the fixture's members each time, not through a pointer kept from before.
 */
#include <sys/stat.h>

#include <QAbstractButton>
#include <QSignalSpy>

#include "ProgramFixture.h"
#include "config/FenConfig.h"
#include "config/SvgEditIni.h"
#include "support/TextFile.h"

namespace {

using testing_support::ReadText;
using testing_support::WriteText;

// What a first start followed by "&Quitter" writes after the main window's
// place: the states both windows are built with.
const std::string kFirstStartFile = "[FMain]\r\n"
                                    "RadioButton1=1\r\n"
                                    "RadioButton2=0\r\n"
                                    "RadioButton3=1\r\n"
                                    "RadioButton4=0\r\n"
                                    "\r\n"
                                    "[FConfig]\r\n"
                                    "CheckBox1=0\r\n"
                                    "Edit2=\r\n"
                                    "SpinEdit2=150\r\n"
                                    "CheckBox3=1\r\n"
                                    "CheckBox4=0\r\n"
                                    "EditOriginal=Original_\r\n"
                                    "RadioButtonJPEG=1\r\n"
                                    "RadioButtonPNG=0\r\n"
                                    "SpinEdit3=80\r\n"
                                    "SpinEdit4=9\r\n"
                                    "CheckBox5=1\r\n"
                                    "CheckBox6=0\r\n"
                                    "CheckBox7=1\r\n"
                                    "Edit1=TN-\r\n"
                                    "SpinEdit1=150\r\n"
                                    "CheckBox2=1\r\n"
                                    "RadioButton1=0\r\n"
                                    "RadioButton2=1\r\n"
                                    "SpinEdit5=80\r\n"
                                    "SpinEdit6=9\r\n";

// Quit only calls the menu's handler. The application object stays, so a test can still ask
// Terminated() afterwards; a new start takes a separate Restart().
class ProgramSettings : public ProgramFixture {
protected:
    // Ends the program as "&Quitter" does and starts it anew.
    void Quit() { FMain->Quitter1Click(FMain); }
};

TEST_F(ProgramSettings, FirstStartShowsTheWindowsAsBuiltAndQuitWritesExactlyThat)
{
    EXPECT_TRUE(FMain->RadioButton1->Checked());
    EXPECT_TRUE(FMain->RadioButton3->Checked());
    EXPECT_FALSE(FMain->ListView1->Widget()->isHidden()) << "the list is shown";
    EXPECT_TRUE(FMain->JvThumbView1->Widget()->isHidden());
    EXPECT_FALSE(FConfig->Edit2->Enabled());
    EXPECT_FALSE(FConfig->Button4->Enabled());
    EXPECT_TRUE(FConfig->EditOriginal->Visible());
    EXPECT_TRUE(FConfig->PanelJPEG->Visible());
    EXPECT_FALSE(FConfig->PanelPNG->Visible());
    EXPECT_FALSE(FConfig->PanelJPEG2->Visible());
    EXPECT_TRUE(FConfig->PanelPNG2->Visible());
    EXPECT_EQ(FConfig->SpinEdit3->Text(), "80");
    EXPECT_EQ(FConfig->ComboBox1->Text(), "256");

    // Taken while the window is still open, since the expected text is built from these numbers
    // after the quit.
    const QRect place = FMain->WindowPlace();
    Quit();
    EXPECT_TRUE(application->Terminated());
    // The place depends on the screen, so this section is computed, while the rest is the fixed
    // text above. The whole file is compared, so an added key, a changed order or another line
    // ending fails the test.
    const std::string windows = "[Fenetres]\r\nFMain.Left=" + std::to_string(place.left()) +
        "\r\nFMain.Top=" + std::to_string(place.top()) + "\r\nFMain.Width=" + std::to_string(place.width()) +
        "\r\nFMain.Height=" + std::to_string(place.height()) + "\r\nFMain.Maximized=0\r\n\r\n";
    EXPECT_EQ(ReadText(SettingsFile()), windows + kFirstStartFile);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ProgramSettings, WhatQuitWroteIsRestoredAndASecondRestoreChangesNothing)
{
    // Each value set here that the file keeps differs from its first-start value (SpinEdit4 goes
    // from 9 to 3, SpinEdit5 from 80 to 55), so a restore that did nothing could not pass. The
    // folder edit and ComboBox1 are changed too, to show that they come back as built.
    FMain->RadioButton2->SetChecked(true);
    FMain->RadioButton4->SetChecked(true);
    FMain->JvDirectoryEdit1->SetText(QStringLiteral("/nowhere/at/all"));
    FConfig->CheckBox1->SetChecked(true);
    FConfig->Edit2->SetText(QStringLiteral("/srv/photos"));
    FConfig->SpinEdit2->SetValue(-20);
    FConfig->CheckBox4->SetChecked(true);
    FConfig->CheckBox5->SetChecked(false);
    FConfig->CheckBox6->SetChecked(true);
    FConfig->CheckBox7->SetChecked(false);
    FConfig->RadioButtonPNG->SetChecked(true);
    FConfig->SpinEdit4->SetValue(3);
    FConfig->Edit1->SetText(QStringLiteral("vignette_"));
    FConfig->CheckBox2->SetChecked(false);
    FConfig->RadioButton1->SetChecked(true);
    FConfig->SpinEdit5->SetValue(55);
    FConfig->ComboBox1->SetText(QStringLiteral("64"));
    Quit();
    const std::string written = ReadText(SettingsFile());
    EXPECT_EQ(written.find("JvDirectoryEdit1"), std::string::npos) << "the folder edit is never kept";

    Restart();
    EXPECT_TRUE(FMain->JvDirectoryEdit1->Text().isEmpty());
    EXPECT_TRUE(FMain->RadioButton2->Checked());
    EXPECT_TRUE(FMain->RadioButton4->Checked());
    EXPECT_TRUE(FConfig->CheckBox1->Checked());
    // The file has no key for enabled or visible. This state, like that of EditOriginal and the
    // panels below, has to follow from the restored check boxes and radio buttons.
    EXPECT_TRUE(FConfig->Edit2->Enabled());
    EXPECT_EQ(FConfig->Edit2->Text(), "/srv/photos");
    EXPECT_EQ(FConfig->SpinEdit2->Text(), "-20");
    EXPECT_TRUE(FConfig->CheckBox4->Checked());
    EXPECT_FALSE(FConfig->CheckBox5->Checked());
    EXPECT_TRUE(FConfig->CheckBox6->Checked());
    EXPECT_FALSE(FConfig->CheckBox7->Checked());
    EXPECT_FALSE(FConfig->EditOriginal->Visible());
    EXPECT_TRUE(FConfig->RadioButtonPNG->Checked());
    EXPECT_TRUE(FConfig->PanelPNG->Visible());
    EXPECT_FALSE(FConfig->PanelJPEG->Visible());
    EXPECT_EQ(FConfig->SpinEdit4->Text(), "3");
    EXPECT_EQ(FConfig->Edit1->Text(), "vignette_");
    EXPECT_FALSE(FConfig->CheckBox2->Checked());
    EXPECT_TRUE(FConfig->RadioButton1->Checked());
    EXPECT_TRUE(FConfig->PanelJPEG2->Visible());
    EXPECT_EQ(FConfig->SpinEdit5->Text(), "55");
    EXPECT_EQ(FConfig->ComboBox1->Text(), "256") << "combo boxes are not kept";

    // The spies are attached after the restart, so they count only what the second load does. A
    // toggle matters here because changing these buttons can start a scan or a build of
    // thumbnails. They are held by pointer because a QSignalSpy can be neither copied nor moved
    // into the vector.
    std::vector<std::unique_ptr<QSignalSpy>> toggles;
    for (tk::TRadioButton* radio : {FMain->RadioButton1, FMain->RadioButton2, FMain->RadioButton3, FMain->RadioButton4})
        toggles.push_back(
            std::make_unique<QSignalSpy>(qobject_cast<QAbstractButton*>(radio->Widget()), &QAbstractButton::toggled));
    FConfig->SvgEditIni1->LoadAll();
    for (const auto& spy : toggles)
        EXPECT_EQ(spy->count(), 0);
    // The comparison takes in the window's place as well, so that too must come through the
    // restart unchanged.
    Quit();
    EXPECT_EQ(ReadText(SettingsFile()), written);
}

TEST_F(ProgramSettings, AHandEditedFileKeepsItsCommentsForeignSectionsAndValues)
{
    // The first quit creates the file to edit. The program started next is dropped by the later
    // Restart without a quit, so it does not write its own values over the edit.
    Quit();
    Restart();
    std::string file = "; written by hand\r\n[Ailleurs]\r\nCle=valeur\r\n\r\n" + ReadText(SettingsFile());
    // The counts are the lengths of the texts searched for, 12 and 13 characters. Both texts must
    // be present with their first-start values, or find gives npos and replace throws.
    file.replace(file.find("SpinEdit3=80"), 12, "SpinEdit3 = 150");
    file.replace(file.find("SpinEdit2=150"), 13, "SpinEdit2=-20");
    WriteText(SettingsFile(), file);
    Restart();
    EXPECT_EQ(FConfig->SpinEdit3->Text(), "100") << "brought within 0 to 100";
    EXPECT_EQ(FConfig->SpinEdit2->Text(), "-20") << "no bounds";
    Quit();
    // Only the value is rewritten: 150 is stored as 100, the space before the equals sign stays
    // and the one after it goes. SpinEdit2 already holds -20, so its line stays as typed, like the
    // comment and the foreign section.
    std::string expected = file;
    expected.replace(expected.find("SpinEdit3 = 150"), 15, "SpinEdit3 =100");
    EXPECT_EQ(ReadText(SettingsFile()), expected);
}

TEST_F(ProgramSettings, AReadOnlySettingsFileIsLeftAsItIsAndTheProgramClosesNormally)
{
    Quit();
    Restart();
    const std::string before = ReadText(SettingsFile());
    // An ASSERT, because with a writable file the checks below would say nothing about a read-only
    // one.
    ASSERT_EQ(::chmod(SettingsFile().c_str(), 0444), 0);
    // Gives the quit something new to save; with unchanged values the file would look the same
    // even if it had been written.
    FConfig->Edit1->SetText(QStringLiteral("changed"));
    Quit();
    EXPECT_TRUE(application->Terminated());
    EXPECT_EQ(ReadText(SettingsFile()), before);
    EXPECT_TRUE(boxes.boxes.empty());
}

} // namespace
