/*
 * Compares how click and change handlers run when the program changes a control and when simulated
 * mouse and key events do. ClickRules creates and shows the form on which the controls are built.
 * RadioGroup extends it with two radio buttons on the form and one on a panel, whose shared
 * handler logs the sender's name, so that both the number and the order of clicks can be checked.
 */
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "PlainForm.h"
#include "toolkit/Application.h"
#include "toolkit/CheckBox.h"
#include "toolkit/Edit.h"
#include "toolkit/Form.h"
#include "toolkit/Panel.h"
#include "toolkit/RadioButton.h"

namespace {

struct ClickRules : ::testing::Test {
    tk::TApplication application;
    PlainForm* form = nullptr;
    void SetUp() override
    {
        application.CreateForm(form);
        form->Show();
    }
};

TEST_F(ClickRules, CheckBoxRunsItsHandlerOnEveryChangeByProgramOrUser)
{
    // The first argument is the owner, which destroys the control, so the test never deletes it;
    // the second is the parent it sits on.
    auto* box = new tk::TCheckBox(form, form, "Box");
    box->SetBounds(0, 0, 100, 17);
    int clicks = 0;
    box->OnClick = [&](tk::TComponent*) { ++clicks; };

    box->SetChecked(true);
    box->SetChecked(true); // no change, no click
    EXPECT_EQ(clicks, 1);
    box->SetChecked(false);
    EXPECT_EQ(clicks, 2);
    QTest::mouseClick(box->Widget(), Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(clicks, 3);
}

TEST_F(ClickRules, EditRunsOnChangeOnEveryChangeOfItsText)
{
    auto* edit = new tk::TEdit(form, form, "Edit");
    int changes = 0;
    edit->OnChange = [&](tk::TComponent*) { ++changes; };
    edit->SetText("a");
    edit->SetText("a"); // the same text: no change
    // Typing b and c makes two changes; with one for the first SetText and none for the repeat,
    // that gives 3.
    QTest::keyClicks(edit->Widget(), "bc");
    EXPECT_EQ(edit->Text(), "abc");
    EXPECT_EQ(changes, 3);
}

struct RadioGroup : ClickRules {
    tk::TRadioButton* a = nullptr;
    tk::TRadioButton* b = nullptr;
    tk::TRadioButton* other = nullptr; // same form, other parent: another group
    std::vector<std::string> clicks;

    void SetUp() override
    {
        // Must come first: it creates the form that owns the controls below.
        ClickRules::SetUp();
        auto* panel = new tk::TPanel(form, form, "Panel");
        panel->SetBounds(0, 40, 200, 40);
        a = new tk::TRadioButton(form, form, "A");
        a->SetBounds(0, 0, 100, 17);
        b = new tk::TRadioButton(form, form, "B");
        b->SetBounds(0, 20, 100, 17);
        other = new tk::TRadioButton(form, panel, "Other");
        other->SetBounds(0, 0, 100, 17);
        for (auto* r : {a, b, other})
            r->OnClick = [this](tk::TComponent* sender) { clicks.push_back(sender->Name()); };
    }
};

TEST_F(RadioGroup, CheckingByProgramUnchecksSiblingsAndRunsOnlyItsOwnHandler)
{
    other->SetChecked(true);
    a->SetChecked(true);
    b->SetChecked(true);
    // Checking B also unchecks A, yet A's handler does not run for that: three checks give three
    // entries, not four.
    EXPECT_EQ(clicks, (std::vector<std::string>{"Other", "A", "B"}));
    EXPECT_FALSE(a->Checked());
    EXPECT_TRUE(b->Checked());
    EXPECT_TRUE(other->Checked()) << "a button under another parent is in another group";
}

TEST_F(RadioGroup, CheckingTheCheckedButtonDoesNothing)
{
    a->SetChecked(true);
    // Drops the entry made by the first check, so that anything left at the end comes from the
    // repeat or the mouse click.
    clicks.clear();
    a->SetChecked(true);
    QTest::mouseClick(a->Widget(), Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_TRUE(clicks.empty());
}

TEST_F(RadioGroup, TheProgramMayLeaveTheGroupWithNoneChecked)
{
    a->SetChecked(true);
    clicks.clear();
    // A plain QRadioButton in an auto-exclusive group ignores setChecked(false) while it is the
    // checked one, so a group with none checked cannot be taken for granted.
    a->SetChecked(false);
    EXPECT_FALSE(a->Checked());
    EXPECT_FALSE(b->Checked());
    EXPECT_TRUE(clicks.empty()) << "unchecking is no click";

    // The group still works as a group afterwards.
    b->SetChecked(true);
    a->SetChecked(true);
    EXPECT_FALSE(b->Checked());
}

TEST_F(RadioGroup, AUserClickChecksTheButtonAndRunsItsHandler)
{
    a->SetChecked(true);
    clicks.clear();
    QTest::mouseClick(b->Widget(), Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_TRUE(b->Checked());
    EXPECT_FALSE(a->Checked());
    EXPECT_EQ(clicks, (std::vector<std::string>{"B"}));
}

} // namespace
