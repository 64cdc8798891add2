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
    void TearDown() override { tk::TDirectoryEdit::SetChooser(previous); }
};

TEST_F(DirectoryEditTest, TheBrowseButtonIsTwentyPixelsWideAtTheRightEnd)
{
    auto* button = edit->Widget()->findChild<QToolButton*>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->width(), 20);
    EXPECT_EQ(button->geometry().right(), edit->Widget()->width() - 1);
}

TEST_F(DirectoryEditTest, ChangeRunsOnEveryKeystroke)
{
    int changes = 0;
    edit->OnChange = [&](tk::TComponent*) { ++changes; };
    QTest::keyClicks(edit->Widget()->findChild<QLineEdit*>(), "/tmp");
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(edit->Text(), "/tmp");
}

TEST_F(DirectoryEditTest, StartFolderRules)
{
    const QString existing = QString::fromStdString(temp.path());
    const QString missing = existing + "/nowhere";
    struct Case {
        QString text, initialDir, expected;
    } cases[] = {
        {existing, "/usr", existing}, // its own text wins over the start folder
        {"", existing, existing},     // else the start folder
        {"", "", "/"},                // else the root
        {missing, existing, "/"},     // a folder that does not exist gives the root
        {"", missing, "/"},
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
    edit->OnChange = [&](tk::TComponent*) { ++changes; };
    answer.reset();
    edit->ClickButton();
    EXPECT_EQ(edit->Text(), "/usr");
    EXPECT_EQ(edit->InitialDir, "/var");
    EXPECT_EQ(changes, 0);
}

} // namespace
