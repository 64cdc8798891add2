/*
 * Drives the folder chooser behind Button4 and checks which path ends up in Edit2. The fixture
 * shows the configuration window; Choose queues an action for the chooser's own event loop and
 * then clicks the button, and the click does not return until the chooser has closed. What can be
 * seen only while the dialog is open is therefore copied into fixture members by that action and
 * asserted afterwards. Questions and error boxes are answered by recorders, which must exist
 * before Choose is called.
 */
#include <sys/stat.h>

#include <QApplication>
#include <QDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include "config/FenConfig.h"
#include "support/BoxRecorder.h"
#include "support/FileMode.h"
#include "support/QuestionRecorder.h"
#include "support/TempFolder.h"
#include "toolkit/Application.h"

namespace {

using testing_support::IsRealFolder;

// The "..." button of the default folder, with the chooser it opens driven
// from inside its own loop, as a user would drive it.
struct DirectoryChooser : ::testing::Test {
    // Declared first, so it exists before the window is made and outlives the temporary folder and
    // the box recorder.
    tk::TApplication application;
    TFConfig* config = nullptr;
    testing_support::TempFolder temp;
    testing_support::BoxRecorder boxes;

    // Seen inside the chooser, checked once it has closed.
    QString titleSeen;
    QString fieldAtStart;
    bool treeHadSelection = true;
    bool stillOpenAfterOk = false;

    void SetUp() override
    {
        config = new TFConfig(&application);
        config->Show();
        // Button4 is disabled until CheckBox1 is ticked, and the window opens on another tab;
        // without this line and the next the simulated click would open nothing.
        config->CheckBox1->SetChecked(true);
        config->PageControl1->SetActivePage(config->TabSheet1);
    }

    // Prefers the active modal dialog and falls back to the first visible top-level one; null when
    // no dialog is open.
    static QDialog* OpenChooser()
    {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            return dialog;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible())
                return dialog;
        return nullptr;
    }

    static QPushButton* ButtonOf(QDialog* dialog, const QString& text)
    {
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == text)
                return button;
        return nullptr;
    }

    // Presses "..." and, inside the chooser, runs `act`; a chooser that is
    // still open afterwards is cancelled so the test never hangs.
    void Choose(const std::function<void(QDialog*)>& act)
    {
        // The timer has to be queued before the click: it fires once the chooser's loop runs,
        // while anything placed after the click would wait for the chooser to close.
        QTimer::singleShot(0, [this, act] {
            QDialog* dialog = OpenChooser();
            if (!dialog)
                return;
            titleSeen = dialog->windowTitle();
            fieldAtStart = dialog->findChild<QLineEdit*>("Folder")->text();
            // The member starts as true, so a chooser that did not open fails the test that
            // expects no selection.
            treeHadSelection = dialog->findChild<QTreeView*>("Tree")->currentIndex().isValid();
            act(dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        QTest::mouseClick(config->Button4->Widget(), Qt::LeftButton);
    }

    // Types a folder into the chooser's field and presses "OK".
    std::function<void(QDialog*)> TypeAndConfirm(const std::string& folder, bool thenCancel = false)
    {
        return [this, folder, thenCancel](QDialog* dialog) {
            auto* field = dialog->findChild<QLineEdit*>("Folder");
            // Simulated keys add to the text already there, so the field is emptied first.
            field->clear();
            QTest::keyClicks(field, QString::fromStdString(folder));
            QTest::mouseClick(ButtonOf(dialog, "OK"), Qt::LeftButton);
            // Read before "Annuler" is pressed, since that closes the dialog and would hide
            // whether "OK" had left it open.
            stillOpenAfterOk = dialog->isVisible();
            if (thenCancel && dialog->isVisible())
                QTest::mouseClick(ButtonOf(dialog, "Annuler"), Qt::LeftButton);
        };
    }
};

TEST_F(DirectoryChooser, OpensWithNoPresetFolderAndCancelKeepsTheDefaultFolder)
{
    // A path is already set here, yet the chooser's field must start empty and cancelling must
    // leave this path alone.
    config->Edit2->SetText("/srv/before");
    Choose([](QDialog* dialog) { QTest::mouseClick(ButtonOf(dialog, "Annuler"), Qt::LeftButton); });
    EXPECT_EQ(titleSeen, "Sélection du répertoire");
    EXPECT_TRUE(fieldAtStart.isEmpty());
    EXPECT_FALSE(treeHadSelection);
    EXPECT_EQ(config->Edit2->Text(), "/srv/before");
}

TEST_F(DirectoryChooser, AnExistingFolderIsTakenWithoutAQuestion)
{
    testing_support::QuestionRecorder questions(true);
    const std::string folder = temp.folder("photos 2024");
    Choose(TypeAndConfirm(folder));
    EXPECT_EQ(config->Edit2->Text().toStdString(), folder);
    EXPECT_TRUE(questions.asked.empty());
}

TEST_F(DirectoryChooser, AMissingFolderIsCreatedWithItsParentsAfterYes)
{
    testing_support::QuestionRecorder questions(true);
    // Three levels are missing, and the last name starts with a dash, which must still come out as
    // an ordinary folder name.
    const std::string folder = temp / "new/deeper/-leaf";
    Choose(TypeAndConfirm(folder));
    ASSERT_EQ(questions.asked.size(), 1u);
    EXPECT_EQ(questions.asked[0].text, "Le répertoire spécifié n'existe pas. Le créer ?");
    EXPECT_TRUE(IsRealFolder(folder));
    EXPECT_FALSE(stillOpenAfterOk) << "Yes closes the chooser with the new folder";
    EXPECT_EQ(config->Edit2->Text().toStdString(), folder);
}

TEST_F(DirectoryChooser, NoToTheQuestionLeavesTheChooserOpenAndCreatesNothing)
{
    testing_support::QuestionRecorder questions(false);
    config->Edit2->SetText("/srv/before");
    const std::string folder = temp / "not-made";
    Choose(TypeAndConfirm(folder, true));
    EXPECT_EQ(questions.asked.size(), 1u);
    EXPECT_TRUE(stillOpenAfterOk);
    EXPECT_FALSE(IsRealFolder(folder));
    EXPECT_EQ(config->Edit2->Text(), "/srv/before");
}

// A file where a folder is expected, and a folder that cannot be made (its
// parent is a file): an error box, the chooser stays open, nothing changes.
TEST_F(DirectoryChooser, AFileOrAnImpossibleFolderIsRefusedWithAnError)
{
    testing_support::QuestionRecorder questions(true);
    const std::string file = temp.file("picture.jpg");
    for (const std::string& typed : {file, file + "/inside"}) {
        SCOPED_TRACE(typed);
        // Emptied for each path, so the count of one below belongs to this round alone.
        boxes.boxes.clear();
        Choose(TypeAndConfirm(typed, true));
        EXPECT_TRUE(stillOpenAfterOk);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].title, "Erreur");
        EXPECT_TRUE(config->Edit2->Text().isEmpty());
    }
    // The refused attempts must leave the picture a regular file, not replace it with a folder.
    struct stat info {};
    EXPECT_TRUE(::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode));
}

TEST_F(DirectoryChooser, ANameIsTakenInsideTheFolderSelectedInTheTree)
{
    testing_support::QuestionRecorder questions(true);
    const std::string parent = temp.folder("albums");
    Choose([&](QDialog* dialog) {
        auto* tree = dialog->findChild<QTreeView*>("Tree");
        auto* model = static_cast<QFileSystemModel*>(tree->model());
        // The selection comes first because TypeAndConfirm then replaces the field's text with the
        // bare name "summer", which has to be resolved against the selected folder.
        tree->setCurrentIndex(model->index(QString::fromStdString(parent)));
        TypeAndConfirm("summer")(dialog);
    });
    EXPECT_TRUE(IsRealFolder(parent + "/summer"));
    EXPECT_EQ(config->Edit2->Text().toStdString(), parent + "/summer");
}

} // namespace
