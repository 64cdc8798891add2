/*
 * Exercises the folder edit, a text field with a browse button, on a shown form whose real chooser
 * is replaced. The replacement logs the start folder it is given and returns the fixture's answer,
 * so a test sets answer before it presses the button. The tests cover when OnChange runs, how Tab
 * moves the focus, where the dialog starts, and what a choice or a cancel leaves in the edit.
 */
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "PlainForm.h"
#include "support/TempFolder.h"
#include "toolkit/Application.h"
#include "toolkit/DirectoryEdit.h"
#include "toolkit/Form.h"

namespace {

struct DirectoryEditTest : ::testing::Test {
    tk::TApplication application;
    PlainForm* form = nullptr;
    tk::TDirectoryEdit* edit = nullptr;
    testing_support::TempFolder temp;
    std::vector<QString> startFolders;
    // What the replaced chooser returns: a folder for a choice, empty for a cancel.
    std::optional<QString> answer;
    tk::TDirectoryChooser previous;

    void SetUp() override
    {
        application.CreateForm(form);
        edit = new tk::TDirectoryEdit(form, form, "Edit");
        edit->SetBounds(8, 16, 321, 21);
        form->Show();
        previous = tk::TDirectoryEdit::SetChooser([this](QWidget*, const QString& start) {
            startFolders.push_back(start);
            return answer;
        });
    }
    // The chooser is set through a static method and its lambda holds this fixture, so it must be
    // taken out before the fixture goes; a later test would otherwise call into a dead object.
    void TearDown() override { tk::TDirectoryEdit::SetChooser(previous); }
};

TEST_F(DirectoryEditTest, TheBrowseButtonIsTwentyPixelsWideAtTheRightEnd)
{
    auto* button = edit->Widget()->findChild<QToolButton*>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->width(), 20);
    // QRect::right() is left plus width minus one, so a button flush with the end of the 321 pixel
    // wide edit has its right at 320.
    EXPECT_EQ(button->geometry().right(), edit->Widget()->width() - 1);
}

// A change made in one go is reported at once; typing, once the keys pause
// or at Enter, and then once for all the keys typed.
TEST_F(DirectoryEditTest, ChangeComesAtOnceForAChangeInOneGoAndOnceForTyping)
{
    QLineEdit* line = edit->Widget()->findChild<QLineEdit*>();
    int changes = 0;
    edit->OnChange = [&](tk::TComponent*) { ++changes; };
    // atOnce tells whether the report must already be there when change returns. The cases run in
    // order on one field, and each starts from the text the one before it left.
    struct Case {
        const char* what;
        std::function<void()> change;
        bool atOnce;
    } cases[] = {
        {"set by program", [&] { edit->SetText("/usr"); }, true},
        {"pasted with Ctrl+V",
         [&] {
             // The field still holds /usr from the first case; clearing it makes the pasted path
             // the whole text.
             line->clear();
             changes = 0; // the clearing was a change too
             QGuiApplication::clipboard()->setText("/var/tmp");
             QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
         },
         true},
        {"typed then Enter",
         [&] {
             // Four keys give one report, and Enter sends it without waiting for the pause.
             QTest::keyClicks(line, "/lib");
             QTest::keyClick(line, Qt::Key_Return);
         },
         true},
        {"typed", [&] { QTest::keyClicks(line, "/tmp"); }, false},
        {"erased with Backspace", [&] { QTest::keyClick(line, Qt::Key_Backspace); }, false},
    };
    for (const Case& c : cases) {
        changes = 0;
        // Shows that the step really altered the text, so that a count of 0 cannot come from keys
        // that never arrived.
        const QString before = line->text();
        c.change();
        EXPECT_NE(line->text(), before) << c.what;
        if (c.atOnce) {
            EXPECT_EQ(changes, 1) << c.what;
        } else {
            EXPECT_EQ(changes, 0) << c.what << ": reported before the typing paused";
            EXPECT_TRUE(edit->ChangePending()) << c.what;
            // The 10000 ms are only an upper limit; the wait ends as soon as a change is reported.
            EXPECT_TRUE(QTest::qWaitFor([&] { return changes > 0; }, 10000)) << c.what;
            EXPECT_EQ(changes, 1) << c.what;
        }
        EXPECT_FALSE(edit->ChangePending()) << c.what;
    }
    // The paste leaves /var/tmp, typing adds /lib and then /tmp, and Backspace takes the last p.
    EXPECT_EQ(edit->Text(), "/var/tmp/lib/tm");
}

// Typed text not reported yet waits while the browse dialog is up: the
// folder chosen there is the one change, a cancel reports the typed text.
TEST_F(DirectoryEditTest, TypedTextPendingWhenTheButtonIsPressedIsReportedOnce)
{
    QLineEdit* line = edit->Widget()->findChild<QLineEdit*>();
    std::vector<QString> reported;
    edit->OnChange = [&](tk::TComponent*) { reported.push_back(edit->Text()); };
    const QString chosen = QString::fromStdString(temp.path());
    // The first pass chooses a folder, the second cancels, which the empty optional stands for.
    for (const std::optional<QString>& choice : {std::optional<QString>(chosen), std::optional<QString>()}) {
        line->clear();
        // On the second pass the field holds the chosen folder, so clearing it is a change of its
        // own that must not count.
        reported.clear();
        answer = choice;
        QTest::keyClicks(line, "/us");
        edit->ClickButton();
        // value_or gives the chosen folder on the first pass and /us on the second; either way
        // there is exactly one report.
        EXPECT_EQ(reported, std::vector<QString>{choice.value_or("/us")});
        EXPECT_FALSE(edit->ChangePending());
    }
}

TEST_F(DirectoryEditTest, TabReachesTheBrowseButtonAfterTheEdit)
{
    auto* after = new tk::TDirectoryEdit(form, form, "After");
    after->SetBounds(8, 48, 321, 21);
    edit->SetTabOrder(0);
    after->SetTabOrder(1);
    // Called once both tab orders are set, as CreateForm ran in SetUp before either edit existed.
    form->FinishCreate();
    QLineEdit* line = edit->Widget()->findChild<QLineEdit*>();
    auto* button = edit->Widget()->findChild<QToolButton*>();
    line->setFocus();
    // Focus may arrive only after events are handled, and Tab moves on from the widget that has
    // it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return line->hasFocus(); }, 10000));
    QTest::keyClick(line, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), button);
    // answer is empty here, so the chooser returns at once as if cancelled and no dialog takes the
    // focus.
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(startFolders.size(), 1u) << "Space on the focused button opens the chooser";
    QTest::keyClick(button, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after->Widget()->findChild<QLineEdit*>());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), button);
}

TEST_F(DirectoryEditTest, StartFolderRules)
{
    const QString existing = QString::fromStdString(temp.path());
    // Only a path; nothing creates this folder.
    const QString missing = existing + "/nowhere";
    struct Case {
        // The fourth case shows that the start folder does not stand in for bad text: text that
        // names a missing folder leads to home even though initialDir exists.
        QString text, initialDir, expected;
    } cases[] = {
        {existing, "/usr", existing},          // its own text wins over the start folder
        {"", existing, existing},              // else the start folder
        {"", "", QDir::homePath()},            // else the home folder
        {missing, existing, QDir::homePath()}, // and so does a folder that does not exist
        {"", missing, QDir::homePath()},
    };
    for (const Case& c : cases) {
        edit->SetText(c.text);
        edit->InitialDir = c.initialDir;
        EXPECT_EQ(edit->StartFolder(), c.expected) << c.text.toStdString() << " / " << c.initialDir.toStdString();
    }
}

TEST_F(DirectoryEditTest, ButtonEventComesBeforeTheDialogAndAChosenFolderBecomesTextAndStart)
{
    const QString chosen = QString::fromStdString(temp.path());
    answer = chosen;
    int changes = 0;
    edit->OnChange = [&](tk::TComponent*) { ++changes; };
    // The edit's text is empty here, so the start folder set by the handler is the one that
    // decides.
    edit->OnButtonClick = [&](tk::TComponent*) { edit->InitialDir = "/usr"; };

    QTest::mouseClick(edit->Widget()->findChild<QToolButton*>(), Qt::LeftButton);
    ASSERT_EQ(startFolders.size(), 1u);
    EXPECT_EQ(startFolders[0], "/usr") << "the handler set the start folder before the dialog opened";
    EXPECT_EQ(edit->Text(), chosen);
    EXPECT_EQ(edit->InitialDir, chosen);
    EXPECT_EQ(changes, 1);
}

TEST_F(DirectoryEditTest, CancellingTheDialogChangesNothing)
{
    edit->SetText("/usr");
    edit->InitialDir = "/var";
    int changes = 0;
    // Attached after SetText, so that only changes caused by the dialog are counted.
    edit->OnChange = [&](tk::TComponent*) { ++changes; };
    answer.reset();
    edit->ClickButton();
    EXPECT_EQ(edit->Text(), "/usr");
    EXPECT_EQ(edit->InitialDir, "/var");
    EXPECT_EQ(changes, 0);
}

} // namespace
