/*
 * Checks that text edits, a list box and a date picker give back what was typed or set, and how
 * they treat line ends and indexes out of range. The fixture supplies a fresh form for each test,
 * which puts its own control on it. The two edits go through one template, so they are held to the
 * same rules.
 */
#include <QTest>
#include <gtest/gtest.h>

#include "PlainForm.h"
#include "toolkit/Application.h"
#include "toolkit/DateTimePicker.h"
#include "toolkit/ListBox.h"
#include "toolkit/Memo.h"
#include "toolkit/RichEdit.h"

namespace {

struct TextAndListControls : ::testing::Test {
    tk::TApplication application;
    PlainForm* form = nullptr;
    void SetUp() override { application.CreateForm(form); }
};

// Memo and rich edit see their text the same way.
template <class Edit>
void ExpectLinesOfTypedText(PlainForm* form)
{
    auto* edit = new Edit(form, form, "Edit");
    EXPECT_TRUE(edit->Lines().isEmpty()) << "an empty edit has no line";
    QTest::keyClicks(edit->Widget(), "un");
    QTest::keyClick(edit->Widget(), Qt::Key_Return);
    EXPECT_EQ(edit->Lines(), QStringList{"un"}) << "a final line end opens no line";
    QTest::keyClick(edit->Widget(), Qt::Key_Return);
    QTest::keyClicks(edit->Widget(), "trois");
    EXPECT_EQ(edit->Lines(), (QStringList{"un", "", "trois"}));
    // A last empty string counts as no line and doesn't come back, while the blanks around "b" are
    // kept.
    edit->SetLines({"a", " b ", ""});
    EXPECT_EQ(edit->Lines(), (QStringList{"a", " b "}));
    edit->SetLines({});
    EXPECT_TRUE(edit->Lines().isEmpty());
}

TEST_F(TextAndListControls, MemoLinesFollowItsText) { ExpectLinesOfTypedText<tk::TMemo>(form); }
TEST_F(TextAndListControls, RichEditLinesFollowItsText) { ExpectLinesOfTypedText<tk::TRichEdit>(form); }

TEST_F(TextAndListControls, ListBoxSelectsOnlyAnItemItHas)
{
    auto* list = new tk::TListBox(form, form, "ListBox1");
    EXPECT_EQ(list->ItemIndex(), -1);
    list->SetItems({"a", "b", "c"});
    EXPECT_EQ(list->Items(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(list->ItemIndex(), -1);
    list->SetItemIndex(2);
    EXPECT_EQ(list->ItemIndex(), 2);
    // Item 2 is selected before 3 is tried, so -1 shows that a bad index clears the selection
    // instead of leaving it.
    for (int outside : {3, -2}) {
        list->SetItemIndex(outside);
        EXPECT_EQ(list->ItemIndex(), -1) << outside;
    }
    list->SetItemIndex(1);
    list->SetItems({"x"});
    EXPECT_EQ(list->ItemIndex(), -1) << "new items, no selection";
}

TEST_F(TextAndListControls, DateTimePickerKeepsTheValueSet)
{
    auto* picker = new tk::TDateTimePicker(form, form, "DateTimePicker1");
    // A leap day with odd seconds would show a loss in either part.
    const QDateTime value(QDate(2024, 2, 29), QTime(23, 59, 58));
    picker->SetDateTime(value);
    EXPECT_EQ(picker->DateTime(), value);
}

} // namespace
