/*
 * Checks which start folder the main window's browse button hands to the directory chooser,
 * depending on the configured default, the folder edit's text and its InitialDir. The chooser is
 * replaced by a recorder that returns no folder, so Browse() can click the real button and read
 * back the start folder without a dialog opening.
 */
#include <QTest>
#include <QToolButton>

#include "ProgramFixture.h"
#include "config/FenConfig.h"
#include "support/TempFolder.h"

namespace {

// The configured default folder and where the main window's browse dialog
// opens.
struct DefaultFolder : ProgramFixture {
    testing_support::TempFolder temp;
    std::vector<QString> startFolders;
    tk::TDirectoryChooser previous;

    void SetUp() override
    {
        ProgramFixture::SetUp();
        previous = tk::TDirectoryEdit::SetChooser([this](QWidget*, const QString& start) {
            startFolders.push_back(start);
            return std::nullopt;
        });
    }
    void TearDown() override
    {
        // The installed lambda holds this fixture, so leaving it in place would let a later browse
        // call into a destroyed object.
        tk::TDirectoryEdit::SetChooser(previous);
        ProgramFixture::TearDown();
    }

    QString Browse()
    {
        // Clearing first ties the result to this click; an empty result means that the chooser was
        // not called or was given an empty start.
        startFolders.clear();
        QTest::mouseClick(FMain->JvDirectoryEdit1->Widget()->findChild<QToolButton*>(), Qt::LeftButton);
        return startFolders.empty() ? QString() : startFolders.back();
    }
};

TEST_F(DefaultFolder, CountsWhileTheFolderEditIsEmptyEvenWithUtiliserCleared)
{
    const QString defaults = QString::fromStdString(temp.folder("defaults"));
    FConfig->CheckBox1->SetChecked(true);
    FConfig->Edit2->SetText(defaults);
    // Unchecking disables Edit2 but leaves its text, and that text still supplies the start
    // folder.
    FConfig->CheckBox1->SetChecked(false);
    ASSERT_FALSE(FConfig->Edit2->Enabled());
    EXPECT_EQ(Browse(), defaults);
}

TEST_F(DefaultFolder, TheFolderEditsOwnFolderWinsOnceItHoldsOne)
{
    const QString defaults = QString::fromStdString(temp.folder("defaults"));
    const QString picked = QString::fromStdString(temp.folder("picked"));
    FConfig->Edit2->SetText(defaults);
    PasteFolder(picked.toStdString());
    EXPECT_EQ(Browse(), picked);
}

TEST_F(DefaultFolder, AnEmptyDefaultLeavesTheStartFolderAsItWas)
{
    const QString earlier = QString::fromStdString(temp.folder("earlier"));
    FMain->JvDirectoryEdit1->InitialDir = earlier;
    EXPECT_EQ(Browse(), earlier);
    EXPECT_EQ(FMain->JvDirectoryEdit1->InitialDir, earlier);
}

} // namespace
