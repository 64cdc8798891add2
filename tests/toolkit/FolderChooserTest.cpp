// The folder edit's real chooser, with the home and XDG folders pointed at
// a temporary folder before Qt starts: it chooses what the user picks or
// types and leaves nothing behind (Qt's own file dialog stores its history
// in QtProject.conf there); Qt's own texts are French.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include "PlainForm.h"
#include "support/BoxRecorder.h"
#include "support/TempFolder.h"
#include "toolkit/Application.h"
#include "toolkit/DirectoryEdit.h"
#include "toolkit/QtTexts.h"

namespace {

namespace fs = std::filesystem;

// Points at a local of main that outlives the tests.
testing_support::TempFolder* g_home = nullptr;

// Everything in the home folder but the test's own playground.
std::vector<std::string> EverythingBut(const std::string& playground)
{
    std::vector<std::string> found;
    // rfind from position 0 can match only at the very start, so a result of 0 means the path
    // begins with the playground and is left out.
    for (const auto& entry : fs::recursive_directory_iterator(g_home->path()))
        if (entry.path().string().rfind(playground, 0) != 0)
            found.push_back(entry.path().string());
    // Directory iteration has no fixed order; sorting lets two lists of the same files compare
    // equal.
    std::sort(found.begin(), found.end());
    return found;
}

// Return in the folder field, which presses the default button "OK".
void PressOk(QDialog* dialog)
{
    // The field is found by its object name, so the dialog must keep the name Folder.
    QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("Folder")), Qt::Key_Return);
}

// Drives the real chooser and then checks that nothing was left behind. SetUp gives the test a
// folder of its own and lists everything else under home; TearDown lists it again and expects the
// same. WhenChooserShows must be called before ClickButton, because ClickButton does not return
// until the dialog has closed.
class FolderChooser : public ::testing::Test {
protected:
    void SetUp() override
    {
        application.CreateForm(form);
        edit = new tk::TDirectoryEdit(form, form, "Edit");
        edit->SetBounds(8, 16, 321, 21);
        form->Show();
        pictures = g_home->folder("pictures-" + std::to_string(++counter));
        before = EverythingBut(pictures);
    }
    void TearDown() override
    {
        // Whatever the test did with the chooser, nothing new appeared.
        QApplication::processEvents();
        // The events handled above could still write files, so the list is taken only after them.
        EXPECT_EQ(EverythingBut(pictures), before);
    }

    // Runs `answer` on the chooser once it is up, from inside its loop.
    void WhenChooserShows(std::function<void(QDialog*)> answer)
    {
        // As a child of the form's widget, the timer goes with the form even if no dialog ever
        // shows.
        auto* poll = new QTimer(form->Widget());
        QObject::connect(poll, &QTimer::timeout, [poll, answer] {
            // Until the dialog is up there is no active modal widget, and the next tick tries
            // again 10 ms later.
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                // Stopped before answer runs: simulated keys and message boxes may handle events,
                // and another tick would then answer the same dialog twice.
                poll->stop();
                // A plain delete would destroy the timer while it is still emitting the signal
                // that led here.
                poll->deleteLater();
                answer(dialog);
            }
        });
        poll->start(10);
    }

    // GoogleTest makes a new fixture object for each test, so the counter is static to keep the
    // folder names apart: pictures-1, pictures-2 and so on.
    static inline int counter = 0;
    tk::TApplication application;
    PlainForm* form = nullptr;
    tk::TDirectoryEdit* edit = nullptr;
    std::string pictures;
    std::vector<std::string> before;
};

TEST_F(FolderChooser, ChoosingTheStartFolderWritesNothingAnywhere)
{
    edit->SetText(QString::fromStdString(pictures));
    // Tells a confirmed start folder from a chooser that never appeared, since the edit's text
    // would be the same in both cases.
    bool shown = false;
    WhenChooserShows([&](QDialog* dialog) {
        shown = true;
        PressOk(dialog);
    });
    // Blocks until the dialog closes. The lambda runs inside this call, so the locals it captured
    // by reference are still alive.
    edit->ClickButton();
    ASSERT_TRUE(shown);
    EXPECT_EQ(edit->Text(), QString::fromStdString(pictures));
}

TEST_F(FolderChooser, CancellingLeavesTheEdit)
{
    WhenChooserShows([](QDialog* dialog) { dialog->reject(); });
    edit->ClickButton();
    EXPECT_TRUE(edit->Text().isEmpty());
}

TEST_F(FolderChooser, ATypedFolderIsChosenAndAFileIsNot)
{
    // Must be in place before the chooser opens, so that the error box for the file is recorded.
    testing_support::BoxRecorder boxes;
    const std::string typed = pictures + "/typed here";
    fs::create_directory(typed);
    const std::string file = typed + "/photo.jpg";
    // The unnamed stream creates an empty file and closes it at once.
    std::ofstream{file};
    bool stayedOpenForFile = false;
    WhenChooserShows([&](QDialog* dialog) {
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("Folder"));
        field->setText(QString::fromStdString(file));
        QTest::keyClick(field, Qt::Key_Return);
        // Read right after Return: a file must not close the dialog, and the second attempt below
        // needs it open.
        stayedOpenForFile = dialog->isVisible();
        // The slash added here must not reach the edit, whose text is compared with the path
        // without it.
        field->setText(QString::fromStdString(typed + "/"));
        QTest::keyClick(field, Qt::Key_Return);
    });
    edit->ClickButton();
    EXPECT_TRUE(stayedOpenForFile);
    // The file raises the one box; the folder entered after it raises none.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes.front().title, "Erreur");
    EXPECT_EQ(edit->Text(), QString::fromStdString(typed));
}

TEST_F(FolderChooser, PickingInTheTreeFillsTheField)
{
    const std::string inner = pictures + "/album";
    fs::create_directory(inner);
    QString picked;
    WhenChooserShows([&](QDialog* dialog) {
        auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("Tree"));
        auto* model = qobject_cast<QFileSystemModel*>(tree->model());
        // Setting the current index stands for the user's pick, and the field is read before OK to
        // show that it follows at once.
        tree->setCurrentIndex(model->index(QString::fromStdString(inner)));
        picked = dialog->findChild<QLineEdit*>(QStringLiteral("Folder"))->text();
        PressOk(dialog);
    });
    // The lambda above has not run yet; it waits for the dialog that ClickButton opens.
    edit->SetText(QString::fromStdString(pictures));
    edit->ClickButton();
    EXPECT_EQ(picked, QString::fromStdString(inner));
    EXPECT_EQ(edit->Text(), QString::fromStdString(inner));
}

// With nothing in the edit it opens at the home folder, among the places of
// the machine; hidden folders are not in the tree.
TEST_F(FolderChooser, OpensAtHomeAmongThePlacesWithoutHiddenFolders)
{
    const QString home = QString::fromStdString(g_home->path());
    QStringList names, paths, rows;
    QString root;
    WhenChooserShows([&](QDialog* dialog) {
        auto* roots = dialog->findChild<QComboBox*>(QStringLiteral("Roots"));
        // An item's text is the name shown to the user, its data the path behind it.
        for (int i = 0; i < roots->count(); ++i) {
            names << roots->itemText(i);
            paths << roots->itemData(i).toString();
        }
        root = roots->currentData().toString();
        auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("Tree"));
        auto* model = qobject_cast<QFileSystemModel*>(tree->model());
        QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
        // QFileSystemModel reads folders in a thread of its own, so the rows come later. The loop
        // waits for load signals until the root has rows, and gives up when 5 seconds pass without
        // one.
        while (model->rowCount(tree->rootIndex()) == 0 && loaded.wait(5000)) {}
        for (int row = 0; row < model->rowCount(tree->rootIndex()); ++row)
            rows << model->index(row, 0, tree->rootIndex()).data().toString();
        dialog->reject();
    });
    edit->ClickButton();
    // Home, Pictures and the file system are always expected. Volumes mounted on the machine may
    // stand between the last two, so the end of the list is read with back().
    ASSERT_GE(names.size(), 3);
    EXPECT_EQ(names.front(), "Dossier personnel");
    EXPECT_EQ(paths.front(), home);
    EXPECT_EQ(names[1], "Mes images") << "the XDG Pictures folder, by its name";
    EXPECT_EQ(paths[1], home + "/Mes images");
    EXPECT_EQ(names.back(), "Système de fichiers");
    EXPECT_EQ(paths.back(), "/");
    EXPECT_EQ(root, home);
    EXPECT_TRUE(rows.contains("Mes images")) << rows.join(',').toStdString();
    EXPECT_FALSE(rows.contains(".hidden")) << rows.join(',').toStdString();
}

TEST_F(FolderChooser, EditsContextMenusAreFrench)
{
    QLineEdit line;
    // The caller has to delete this menu. Declared after line, it is destroyed first, while the
    // line edit still exists.
    std::unique_ptr<QMenu> menu(line.createStandardContextMenu());
    QStringList texts;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            texts << action->text();
    for (const char* english : {"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"})
        EXPECT_FALSE(texts.contains(QLatin1String(english))) << english << " in " << texts.join(',').toStdString();
}

} // namespace

int main(int argc, char** argv)
{
    testing_support::TempFolder home;
    g_home = &home;
    // Qt reads these when it first needs them; set before it starts.
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    // A Pictures folder of its own name, and a hidden folder beside it.
    home.folder("Mes images");
    home.folder(".hidden");
    home.folder("config");
    // Qt looks up the Pictures folder in this file under the config folder and puts the home
    // folder in place of $HOME. The unnamed stream is closed at the end of the statement, so the
    // file is complete before Qt starts.
    std::ofstream(home / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Mes images\"\n";
    const std::string runtime = home.folder("runtime");
    // Qt expects the runtime folder to be open to its owner alone and warns about other
    // permissions.
    chmod(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // The final 0 keeps a platform already set in the environment; otherwise offscreen lets the
    // tests run without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Declared after home and so destroyed before it: Qt shuts down while the folder object still
    // exists.
    QApplication qt(argc, argv);
    // The tests look for French texts such as Dossier personnel and Erreur, and for menus without
    // English ones, so the run stops here with status 1 if Qt's translations cannot be loaded.
    if (!tk::LoadFrenchQtTexts()) {
        std::fprintf(stderr, "Qt's French translations are missing (qt6-translations-l10n)\n");
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
