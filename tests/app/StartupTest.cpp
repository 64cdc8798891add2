/*
 * Checks the state the program is in once the fixture has created its windows and shown the main
 * one, then how that window reacts to being shown, to its configuration button and to its quit
 * command. Most tests only read controls. The two that enter a blocking call queue a zero timer
 * first, whose action runs inside that call's event loop and ends it.
 */
#include <QAbstractButton>
#include <QTimer>
#include <QWidget>

#include "ProgramFixture.h"
#include "app/FenPreview.h"
#include "batch/FenStatus.h"
#include "config/FenConfig.h"

namespace {

using StartupTest = ProgramFixture;

TEST_F(StartupTest, CreatesTheFourWindowsInOrderWithTheirCaptions)
{
    const auto& forms = application->Forms();
    ASSERT_EQ(forms.size(), 4u);
    EXPECT_EQ(forms[0], FMain);
    EXPECT_EQ(forms[1], FConfig);
    EXPECT_EQ(forms[2], FStatus);
    EXPECT_EQ(forms[3], FPreview);
    EXPECT_EQ(application->MainForm(), FMain);
    EXPECT_EQ(FMain->Caption(), "Tavelune");
    EXPECT_EQ(FConfig->Caption(), "Configuration");
    EXPECT_EQ(FStatus->Caption(), "Tavelune - Traitement");
    EXPECT_EQ(FPreview->Caption(), "Image : ");
    // The casts give the braced list one element type; three different pointer types would not
    // compile.
    for (tk::TForm* other :
         {static_cast<tk::TForm*>(FConfig), static_cast<tk::TForm*>(FStatus), static_cast<tk::TForm*>(FPreview)})
        EXPECT_TRUE(other->Widget()->isHidden());
}

TEST_F(StartupTest, StartsWithAnEmptyFolderListAndStatusAndTheThumbnailsStale)
{
    EXPECT_TRUE(FMain->JvDirectoryEdit1->Text().isEmpty());
    EXPECT_EQ(FMain->ListView1->Count(), 0);
    EXPECT_EQ(StatusText(), " ");
    EXPECT_TRUE(FMain->RadioButton1->Checked());
    EXPECT_FALSE(FMain->RadioButton2->Checked());
    EXPECT_TRUE(FMain->RadioButton3->Checked());
    EXPECT_FALSE(FMain->RadioButton4->Checked());
    // Stale from the start, so that the first switch to the thumbnails with rows in the list
    // builds them.
    EXPECT_TRUE(FMain->ThumbsStale());
    EXPECT_TRUE(FMain->ListView1->Visible());
    EXPECT_FALSE(FMain->JvThumbView1->Visible());
    EXPECT_TRUE(boxes.boxes.empty()) << "no scan at start";
}

TEST_F(StartupTest, ControlsCarryTheirTexts)
{
    const std::pair<tk::TButton*, const char*> buttons[] = {
        {FMain->Button1, "Traiter"},        {FMain->Button2, "Configurer"},       {FMain->Button3, "Tout sélectionner"},
        {FMain->Button4, "Désélectionner"}, {FMain->Button5, "Suppr. Sélection"},
    };
    // The expected texts are UTF-8 bytes with accents, hence fromUtf8 before comparing.
    for (const auto& [button, text] : buttons)
        EXPECT_EQ(button->Caption(), QString::fromUtf8(text));
    EXPECT_EQ(FMain->GroupBox1->Caption(), "Sélectionnez le répertoire racine");
    EXPECT_EQ(FMain->RadioButton1->Caption(), "Ce répertoire uniquement");
    EXPECT_EQ(FMain->RadioButton2->Caption(), "Tous les sous-répertoires");
    EXPECT_EQ(FMain->RadioButton3->Caption(), "Vue Liste");
    EXPECT_EQ(FMain->RadioButton4->Caption(), "Vue Vignettes");
    EXPECT_EQ(FMain->Quitter1->Caption(), "&Quitter");
    EXPECT_EQ(FMain->Restaurer1->Caption(), "&Restaurer les originaux");
    EXPECT_EQ(FMain->Apropos1->Caption(), "&A propos");
    EXPECT_EQ(FMain->ScruteDossier1->Filtre, "*.jpg;*.jpeg;*.tga");
    EXPECT_EQ(FMain->ScruteDossier1->MaxPenetration, 10000);
}

TEST_F(StartupTest, NoTextIsClipped)
{
    // Every button and radio button is at least as wide as its text needs.
    for (QAbstractButton* button : FMain->Widget()->findChildren<QAbstractButton*>()) {
        // Buttons without text, or with just an ellipsis, are left out of the width check.
        if (button->text().isEmpty() || button->text() == "…")
            continue;
        // sizeHint depends on the font in use, so the result holds for the machine the test runs
        // on.
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    }
}

TEST_F(StartupTest, FormShowEnablesTheFourControlsABatchRunDisables)
{
    tk::TControl* controls[] = {FMain->RadioButton1, FMain->RadioButton2, FMain->Button1, FMain->Button2};
    // The fixture has already shown the window. Without hiding it first, Show would bring no new
    // show event and the controls would stay disabled.
    FMain->Hide();
    for (auto* c : controls)
        c->SetEnabled(false);
    FMain->Show();
    for (auto* c : controls)
        EXPECT_TRUE(c->Enabled()) << c->Name();
}

TEST_F(StartupTest, ConfigurerShowsTheConfigurationWindowModally)
{
    bool wasModal = false;
    // Click returns only when the modal window closes, so the look at it and its closing are
    // queued beforehand. If the window did not open modally, wasModal would still be false at the
    // check.
    QTimer::singleShot(0, [&] {
        wasModal = FConfig->Modal() && !FConfig->Widget()->isHidden();
        FConfig->Close();
    });
    FMain->Button2->Click();
    EXPECT_TRUE(wasModal);
    EXPECT_TRUE(FConfig->Widget()->isHidden());
}

TEST_F(StartupTest, QuitterClosesTheMainWindowAndEndsTheProgram)
{
    QTimer::singleShot(0, [&] { FMain->Quitter1->Click(); });
    // Run returns because the queued click ends the program; a quit command that did nothing would
    // leave the test hanging here, not failing.
    application->Run();
    EXPECT_TRUE(application->Terminated());
}

} // namespace
