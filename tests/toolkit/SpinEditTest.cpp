/*
 * Runs a number field through what a user or a program can do to it, and checks both the text it
 * shows and the number it reads as. A table row gives bounds, starting text, one action and the
 * expected outcome; the fixture builds the application, form and field anew for each row, and one
 * test body carries the row out. Bounds go in before the text, and the text before the action, so
 * the outcome can be put down to the action. A last test, outside the table, covers control keys.
 */
#include <climits>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "PlainForm.h"
#include "toolkit/Application.h"
#include "toolkit/SpinEdit.h"

namespace {

// What the user (or the program) does to the field.
enum class Act {
    TypeThenLeave,    // keys typed one by one, then the focus goes elsewhere
    Type,             // keys typed, the focus stays
    SetValue,         // the program sets Value
    SetTextThenLeave, // the program (or a paste) puts the text, then focus leaves
    ArrowUp,          // the up arrow button, clicked
    ArrowDown,
    KeyUp, // the Up key
    KeyDown,
};

struct SpinCase {
    // Used as the end of the test's name, so it must be unique and made of letters, digits and
    // underscores only.
    const char* name;
    int minValue, maxValue;
    const char* start; // text before the action
    Act act;
    // Parsed with std::stoll for SetValue, where an empty string would throw; the arrow and key
    // actions don't read it.
    const char* input; // keys, text or value, as the action needs
    const char* shown; // text afterwards
    int value;         // Value afterwards
};

// GoogleTest finds this by argument lookup and prints the name in a failure instead of the
// struct's raw bytes.
void PrintTo(const SpinCase& c, std::ostream* os) { *os << c.name; }

struct SpinEditRules : ::testing::TestWithParam<SpinCase> {
    tk::TApplication application;
    PlainForm* form = nullptr;
    tk::TSpinEdit* spin = nullptr;

    void SetUp() override
    {
        application.CreateForm(form);
        spin = new tk::TSpinEdit(form, form, "Spin");
        spin->SetBounds(8, 8, 69, 22);
        form->Show();
    }

    // The event is sent straight to the field, so no other control has to take the focus.
    // sendEvent returns after the event has been handled, so the text can be read at once.
    void Leave()
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(spin->Field(), &out);
    }
    void ClickArrow(Qt::ArrowType arrow)
    {
        for (QToolButton* button : spin->Field()->findChildren<QToolButton*>())
            if (button->arrowType() == arrow)
                QTest::mouseClick(button, Qt::LeftButton);
    }
};

TEST_P(SpinEditRules, FollowsTheFieldRules)
{
    const SpinCase& c = GetParam();
    spin->SetMinValue(c.minValue);
    spin->SetMaxValue(c.maxValue);
    spin->SetText(QString::fromUtf8(c.start));
    spin->Field()->setCursorPosition(spin->Text().size());
    switch (c.act) {
    case Act::TypeThenLeave:
        // One key press per character lets the field refuse some and take others: "1a 2b+" leaves
        // "12+".
        QTest::keyClicks(spin->Field(), QString::fromUtf8(c.input));
        Leave();
        break;
    case Act::Type:
        QTest::keyClicks(spin->Field(), QString::fromUtf8(c.input));
        break;
    case Act::SetValue:
        spin->SetValue(std::stoll(c.input));
        break;
    case Act::SetTextThenLeave:
        spin->SetText(QString::fromUtf8(c.input));
        Leave();
        break;
    case Act::ArrowUp:
        ClickArrow(Qt::UpArrow);
        break;
    case Act::ArrowDown:
        ClickArrow(Qt::DownArrow);
        break;
    case Act::KeyUp:
        QTest::keyClick(spin->Field(), Qt::Key_Up);
        break;
    case Act::KeyDown:
        // The step comes before the bound: 150 with bounds 0 to 100 goes to 149, then to 100.
        // Clamping first would give 99.
        QTest::keyClick(spin->Field(), Qt::Key_Down);
        break;
    }
    EXPECT_EQ(spin->Text().toStdString(), c.shown);
    // Checked apart from the text because the two can differ: "7.5" with bounds 5 to 9 stays on
    // show but reads as 5.
    EXPECT_EQ(spin->Value(), c.value);
}

// 0 to 100 is a JPEG quality; 0/0 is the unbounded size field.
const SpinCase kCases[] = {
    {"AboveTheUpperBoundShowsTheBoundOnLeaving", 0, 100, "", Act::TypeThenLeave, "150", "100", 100},
    {"BelowTheLowerBoundShowsTheBoundOnLeaving", 0, 100, "", Act::TypeThenLeave, "-5", "0", 0},
    {"OutOfBoundsTextStaysUntilTheFieldIsLeft", 0, 100, "", Act::Type, "150", "150", 150},
    {"UnboundedFieldKeepsALargeInteger", 0, 0, "", Act::TypeThenLeave, "100000", "100000", 100000},
    {"UnboundedFieldKeepsANegativeInteger", 0, 0, "", Act::TypeThenLeave, "-42", "-42", -42},
    {"UnboundedFieldKeepsZero", 0, 0, "150", Act::SetTextThenLeave, "0", "0", 0},
    {"TextThatIsNoIntegerReadsAsTheLowerBoundAndStays", 5, 9, "", Act::SetTextThenLeave, "abc", "abc", 5},
    {"DecimalTextIsAcceptedAndReadsAsTheLowerBound", 5, 9, "", Act::TypeThenLeave, "7.5", "7.5", 5},
    {"AnIntegerBeyondTheIntRangeReadsAsTheLowerBound", 0, 0, "", Act::TypeThenLeave, "99999999999", "99999999999", 0},
    {"LettersAndBlanksAreRefusedWhileTyping", 0, 0, "", Act::Type, "1a 2b+", "12+", 0},
    {"SettingAValueOutsideTheBoundsSetsTheBound", 0, 9, "5", Act::SetValue, "12", "9", 9},
    {"SettingAValueInAnUnboundedFieldKeepsIt", 0, 0, "5", Act::SetValue, "-3000", "-3000", -3000},
    {"ArrowUpStepsByOne", 0, 100, "80", Act::ArrowUp, "", "81", 81},
    {"ArrowDownStepsByOne", 0, 100, "80", Act::ArrowDown, "", "79", 79},
    {"ArrowUpStopsAtTheUpperBound", 0, 100, "100", Act::ArrowUp, "", "100", 100},
    {"ArrowDownStopsAtTheLowerBound", 0, 9, "0", Act::ArrowDown, "", "0", 0},
    {"SteppingOutOfBoundsTextBringsItWithin", 0, 100, "150", Act::KeyDown, "", "100", 100},
    {"SteppingFromNonIntegerTextStartsAtTheLowerBound", 5, 9, "abc", Act::KeyUp, "", "6", 6},
    {"UpKeyStepsByOne", 0, 0, "150", Act::KeyUp, "", "151", 151},
    {"DownKeyStepsByOne", 0, 0, "0", Act::KeyDown, "", "-1", -1},
    {"SteppingUpAtTheLargestIntDoesNotWrap", 0, 0, "2147483647", Act::KeyUp, "", "2147483647", INT_MAX},
};

INSTANTIATE_TEST_SUITE_P(Table, SpinEditRules, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SpinCase>& info) { return std::string(info.param.name); });

TEST_F(SpinEditRules, EnterIsRefusedAndControlKeysPass)
{
    // The spy records only signals sent after it is built, so it comes before the keys.
    QSignalSpy returns(spin->Field(), &QLineEdit::returnPressed);
    spin->SetText("123");
    spin->Field()->setCursorPosition(3);
    QTest::keyClick(spin->Field(), Qt::Key_Return);
    QTest::keyClick(spin->Field(), Qt::Key_Enter);
    EXPECT_EQ(returns.count(), 0);
    QTest::keyClick(spin->Field(), Qt::Key_Backspace);
    EXPECT_EQ(spin->Text(), "12");
    QTest::keyClick(spin->Field(), Qt::Key_Home);
    // Home has put the cursor before the "1", so Delete takes that and leaves "2".
    QTest::keyClick(spin->Field(), Qt::Key_Delete);
    EXPECT_EQ(spin->Text(), "2");
}

} // namespace
