/*
 * Checks the configuration window as its constructor leaves it, then how its controls react to
 * clicks and typing, and last how it closes and whether its layout fits. The fixture makes a new
 * window for each test directly, without showing it, so tests that click call Show first and use
 * Click to bring the right tab forward. The tests of the ways out queue their changes on a timer,
 * because ShowModal blocks until the window is left.
 */
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "config/FenConfig.h"
#include "toolkit/Application.h"

namespace {

// The configuration window as created, before any saved settings are
// restored into it (that is the settings component's part).
struct ConfigWindow : ::testing::Test {
    tk::TApplication application;
    TFConfig* config = nullptr;

    // The application is passed as the owner, and the fixture itself does not delete the window.
    void SetUp() override { config = new TFConfig(&application); }

    // Clicks a control where the user would, on the tab that holds it.
    void Click(tk::TControl* control, tk::TTabSheet* tab)
    {
        config->PageControl1->SetActivePage(tab);
        // Aims 6 pixels from the left edge at half height, so a control 20 high is hit at (6, 10).
        // A check box or radio button reacts on its mark and caption, and the middle of a wide one
        // may be empty space.
        QTest::mouseClick(control->Widget(), Qt::LeftButton, {}, QPoint(6, control->Widget()->height() / 2));
    }
};

TEST_F(ConfigWindow, CreatesEveryControlInTheOrderTheSettingsAreVisited)
{
    const std::vector<std::string> expected = {
        "PageControl1",    "TabSheet1",      "GroupBox2",    "CheckBox1",    "Edit2",
        "Button4",         "TabSheet2",      "GroupBox3",    "Label4",       "Label10",
        "SpinEdit2",       "CheckBox3",      "CheckBox4",    "EditOriginal", "GroupBox4",
        "RadioButtonJPEG", "RadioButtonPNG", "PanelJPEG",    "Label3",       "SpinEdit3",
        "PanelPNG",        "Label5",         "Label8",       "SpinEdit4",    "ComboBox1",
        "CheckBox5",       "CheckBox6",      "CheckBox7",    "TabSheet3",    "GroupBox1",
        "Label2",          "Label1",         "Edit1",        "SpinEdit1",    "CheckBox2",
        "GroupBox5",       "RadioButton1",   "RadioButton2", "PanelJPEG2",   "Label6",
        "SpinEdit5",       "PanelPNG2",      "Label7",       "Label9",       "SpinEdit6",
        "ComboBox2",       "Panel1",         "Button2",      "Button3",      "JvSelectDirectory1",
        "SvgEditIni1"};
    std::vector<std::string> names;
    // Walks the components in creation order. Comparing whole lists means that an added, removed,
    // renamed or moved component fails the test, so a new control has to be entered at its place
    // in the list above.
    for (int i = 0; i < config->ComponentCount(); ++i)
        names.push_back(config->Components(i)->Name());
    EXPECT_EQ(names, expected);
}

TEST_F(ConfigWindow, WindowTabsAndButtonsAsDesigned)
{
    EXPECT_EQ(config->Caption(), "Configuration");
    // An assertion that stops the test, because the lines below index the pages up to 2.
    ASSERT_EQ(config->PageControl1->PageCount(), 3);
    EXPECT_EQ(config->PageControl1->Pages(0)->Caption(), "Général");
    EXPECT_EQ(config->PageControl1->Pages(1)->Caption(), "Grandes Images");
    EXPECT_EQ(config->PageControl1->Pages(2)->Caption(), "Vignettes");
    EXPECT_EQ(config->PageControl1->ActivePage(), config->TabSheet2);
    EXPECT_EQ(config->Button2->Caption(), "OK");
    EXPECT_EQ(config->Button3->Caption(), "Annuler");
    EXPECT_EQ(config->JvSelectDirectory1->Title, "Sélection du répertoire");
    EXPECT_TRUE(config->JvSelectDirectory1->InitialDir.isEmpty());
    // A fixed window: the user cannot resize it.
    EXPECT_EQ(config->Widget()->minimumSize(), config->Widget()->maximumSize());
    // Lower bounds rather than exact sizes, so a larger layout still passes.
    EXPECT_GE(config->Widget()->width(), 306);
    EXPECT_GE(config->Widget()->height(), 310);
}

TEST_F(ConfigWindow, InitialValuesAsTheirReadersExpectThem)
{
    // A minimum and maximum that are both 0 mean no bounds: SpinEdit2 keeps 150 with a maximum of
    // 0, whereas SpinEdit3 holds 80 within 0 to 100.
    struct Spin {
        tk::TSpinEdit* spin;
        int value, minValue, maxValue;
    };
    for (const Spin& s :
         {Spin{config->SpinEdit2, 150, 0, 0}, Spin{config->SpinEdit3, 80, 0, 100}, Spin{config->SpinEdit4, 9, 0, 9},
          Spin{config->SpinEdit1, 150, 0, 0}, Spin{config->SpinEdit5, 80, 0, 100}, Spin{config->SpinEdit6, 9, 0, 9}}) {
        SCOPED_TRACE(s.spin->Name());
        EXPECT_EQ(s.spin->Text(), QString::number(s.value));
        EXPECT_EQ(s.spin->MinValue(), s.minValue);
        EXPECT_EQ(s.spin->MaxValue(), s.maxValue);
    }
    for (tk::TComboBox* combo : {config->ComboBox1, config->ComboBox2}) {
        SCOPED_TRACE(combo->Name());
        EXPECT_EQ(combo->Text(), "256");
        // The text equals the first item, yet no item counts as picked, so code that reads the
        // colour count has to go by the text and not by the index.
        EXPECT_EQ(combo->ItemIndex(), -1);
        EXPECT_EQ(combo->Items(), QStringList({"256", "216", "128", "64", "32", "16", "8"}));
    }
    EXPECT_EQ(config->Edit2->Text(), "");
    EXPECT_EQ(config->EditOriginal->Text(), "Original_");
    EXPECT_EQ(config->Edit1->Text(), "TN-");
    EXPECT_EQ(config->CheckBox4->Caption(), "Supprimer l'original ");
    EXPECT_EQ(config->CheckBox5->Caption(), "Ne pas agrandir les petites images");
    EXPECT_EQ(config->CheckBox6->Caption(), "Retirer la position GPS");
    EXPECT_EQ(config->CheckBox7->Caption(), "Garder la date des photos");

    // Carries the control's name because a failed comparison of two bools would not tell which row
    // it came from. The expected state comes first in each row.
    struct Check {
        bool checked;
        bool actual;
        const char* name;
    };
    for (const Check& c : {Check{false, config->CheckBox1->Checked(), "CheckBox1"},
                           Check{true, config->CheckBox3->Checked(), "CheckBox3"},
                           Check{false, config->CheckBox4->Checked(), "CheckBox4"},
                           Check{true, config->CheckBox5->Checked(), "CheckBox5"},
                           Check{false, config->CheckBox6->Checked(), "CheckBox6"},
                           Check{true, config->CheckBox7->Checked(), "CheckBox7"},
                           Check{true, config->CheckBox2->Checked(), "CheckBox2"},
                           Check{true, config->RadioButtonJPEG->Checked(), "RadioButtonJPEG"},
                           Check{false, config->RadioButtonPNG->Checked(), "RadioButtonPNG"},
                           Check{false, config->RadioButton1->Checked(), "RadioButton1"},
                           Check{true, config->RadioButton2->Checked(), "RadioButton2"}})
        EXPECT_EQ(c.actual, c.checked) << c.name;

    // Both follow from CheckBox1 starting unticked.
    EXPECT_FALSE(config->Edit2->Enabled());
    EXPECT_FALSE(config->Button4->Enabled());
    // The window has not been shown at this point, so Visible() has to report the control's own
    // setting and not whether it can be seen on screen.
    EXPECT_TRUE(config->EditOriginal->Visible());
    EXPECT_TRUE(config->PanelJPEG->Visible());
    EXPECT_FALSE(config->PanelPNG->Visible());
    EXPECT_FALSE(config->PanelJPEG2->Visible());
    EXPECT_TRUE(config->PanelPNG2->Visible());
}

TEST_F(ConfigWindow, UtiliserGreysTheDefaultFolderButKeepsItsText)
{
    config->Show();
    Click(config->CheckBox1, config->TabSheet1);
    ASSERT_TRUE(config->CheckBox1->Checked());
    EXPECT_TRUE(config->Edit2->Enabled());
    EXPECT_TRUE(config->Button4->Enabled());
    // Set while the field is enabled, to see that the text survives when the second click disables
    // it again.
    config->Edit2->SetText("/srv/photos");

    Click(config->CheckBox1, config->TabSheet1);
    EXPECT_FALSE(config->Edit2->Enabled());
    EXPECT_FALSE(config->Button4->Enabled());
    EXPECT_EQ(config->Edit2->Text(), "/srv/photos");
}

TEST_F(ConfigWindow, EffectuerBoxesToggleOnlyThemselves)
{
    config->Show();
    // Edit2 has to be enabled beforehand: if the handler went by the box that was clicked,
    // unticking CheckBox3 would grey the field, and the test would catch it.
    config->CheckBox1->SetChecked(true);
    for (auto [box, tab] :
         {std::pair{config->CheckBox3, config->TabSheet2}, std::pair{config->CheckBox2, config->TabSheet3}}) {
        SCOPED_TRACE(box->Name());
        Click(box, tab);
        EXPECT_FALSE(box->Checked());
        EXPECT_TRUE(config->Edit2->Enabled()) << "the shared handler looks at Utiliser only";
        // The list type is spelled out because the elements point to different control classes,
        // from which no common type would be deduced.
        for (tk::TControl* stays : std::initializer_list<tk::TControl*>{
                 config->SpinEdit2, config->SpinEdit1, config->EditOriginal, config->Edit1, config->RadioButtonJPEG,
                 config->RadioButton2, config->SpinEdit3, config->ComboBox2})
            EXPECT_TRUE(stays->Enabled()) << stays->Name();
        Click(box, tab);
        EXPECT_TRUE(box->Checked());
    }
}

TEST_F(ConfigWindow, FormatPanelsFollowTheRadioButtons)
{
    config->Show();
    Click(config->RadioButtonPNG, config->TabSheet2);
    EXPECT_FALSE(config->RadioButtonJPEG->Checked());
    EXPECT_FALSE(config->PanelJPEG->Visible());
    EXPECT_TRUE(config->PanelPNG->Visible());
    Click(config->RadioButtonJPEG, config->TabSheet2);
    EXPECT_TRUE(config->PanelJPEG->Visible());
    EXPECT_FALSE(config->PanelPNG->Visible());

    // This group starts on RadioButton2, so RadioButton1 is clicked first to make a real change
    // and RadioButton2 afterwards to bring back the start.
    Click(config->RadioButton1, config->TabSheet3);
    EXPECT_FALSE(config->RadioButton2->Checked());
    EXPECT_TRUE(config->PanelJPEG2->Visible());
    EXPECT_FALSE(config->PanelPNG2->Visible());
    Click(config->RadioButton2, config->TabSheet3);
    EXPECT_FALSE(config->PanelJPEG2->Visible());
    EXPECT_TRUE(config->PanelPNG2->Visible());
    // The other tab's choice is a group of its own.
    EXPECT_TRUE(config->RadioButtonJPEG->Checked());
}

TEST_F(ConfigWindow, DeletingTheOriginalHidesOnlyItsPrefix)
{
    config->Show();
    Click(config->CheckBox4, config->TabSheet2);
    // The prefix field disappears, but Label10 stays where it is.
    EXPECT_FALSE(config->EditOriginal->Visible());
    EXPECT_TRUE(config->Label10->Visible());
    config->CheckBox4->SetChecked(false); // as the settings' restore does
    EXPECT_TRUE(config->EditOriginal->Visible());
}

TEST_F(ConfigWindow, AColourCountKeepsAnyTypedTextAndAPickedItem)
{
    config->Show();
    // JPEG is the starting choice, and the PNG panel stays hidden until PNG is chosen.
    config->RadioButtonPNG->SetChecked(true);
    auto* combo = static_cast<QComboBox*>(config->ComboBox1->Widget());
    // With the old text selected, the first key replaces "256" instead of being added to it.
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), "1");
    // A completing field could have turned the "1" into "128" or "16", both of which are in the
    // list.
    EXPECT_EQ(config->ComboBox1->Text(), "1") << "typing does not complete from the items";
    QTest::keyClicks(combo->lineEdit(), "00");
    // An editable QComboBox by default inserts its text as a new item on Return, so this key is
    // what puts the count of seven below to the test.
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(config->ComboBox1->Text(), "100");
    EXPECT_EQ(config->ComboBox1->Items().size(), 7) << "a typed text is not added to the items";
    config->ComboBox1->SetText("abc");
    EXPECT_EQ(config->ComboBox1->Text(), "abc");
    // Counting from 0 in 256, 216, 128, 64, index 3 is "64". The change is made on the Qt widget
    // itself, so the wrapper has to follow it.
    combo->setCurrentIndex(3); // picked from the list
    EXPECT_EQ(config->ComboBox1->Text(), "64");
}

// Every way out of the window ends the modal show and keeps what was changed.
struct WayOut {
    const char* name;
    // Takes the window as an argument because the table of values is built before any fixture has
    // made one.
    std::function<void(TFConfig*)> leave;
    int result;
};
// Found by GoogleTest through the argument's type; without it the parameter would be printed as
// raw bytes.
void PrintTo(const WayOut& w, std::ostream* os) { *os << w.name; }

struct ConfigWayOut : ConfigWindow, ::testing::WithParamInterface<WayOut> {};

TEST_P(ConfigWayOut, EndsTheModalShowAndRevertsNothing)
{
    // Queued before ShowModal, which does not return until the window is left. The changes and the
    // way out therefore run inside the modal loop.
    QTimer::singleShot(0, [this] {
        config->SpinEdit3->SetText("55");
        config->Edit1->SetText("mini-");
        config->CheckBox2->SetChecked(false);
        config->RadioButtonPNG->SetChecked(true);
        config->ComboBox1->SetText("32");
        GetParam().leave(config);
    });
    EXPECT_EQ(config->ShowModal(), GetParam().result);
    EXPECT_TRUE(config->Widget()->isHidden());
    // Each value checked here differs from its starting value, 55 against 80 for example, so a
    // window that restored its old state on cancelling would fail.
    EXPECT_EQ(config->SpinEdit3->Text(), "55");
    EXPECT_EQ(config->Edit1->Text(), "mini-");
    EXPECT_FALSE(config->CheckBox2->Checked());
    EXPECT_TRUE(config->RadioButtonPNG->Checked());
    EXPECT_EQ(config->ComboBox1->Text(), "32");
    EXPECT_EQ(config->PageControl1->ActivePage(), config->TabSheet2) << "the selected tab is kept";
}

// Only the "OK" button gives mrOk; the other four ways give mrCancel. Escape is tried in a plain
// edit and in a spin edit's inner field, since the key has to get through to the window from both.
// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Ways, ConfigWayOut,
    ::testing::Values(
        WayOut{"Ok", [](TFConfig* c) { QTest::mouseClick(c->Button2->Widget(), Qt::LeftButton); }, tk::mrOk},
        WayOut{"Annuler", [](TFConfig* c) { QTest::mouseClick(c->Button3->Widget(), Qt::LeftButton); }, tk::mrCancel},
        WayOut{"Escape", [](TFConfig* c) { QTest::keyClick(c->Edit1->Widget(), Qt::Key_Escape); }, tk::mrCancel},
        WayOut{"EscapeInASpinEdit", [](TFConfig* c) { QTest::keyClick(c->SpinEdit3->Field(), Qt::Key_Escape); },
               tk::mrCancel},
        WayOut{"CloseBox", [](TFConfig* c) { c->Widget()->close(); }, tk::mrCancel}),
    [](const ::testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Nothing sticks out of its group or panel, and every caption fits its
// control, in the font actually used.
TEST_F(ConfigWindow, EveryControlFitsItsParentAndItsCaption)
{
    config->Show();
    // Climbs from the control's parent to the nearest tab sheet; null for a control that is on no
    // tab.
    const auto tabOf = [](const tk::TControl* control) -> tk::TTabSheet* {
        for (tk::TWinControl* parent = control->Parent(); parent; parent = parent->Parent())
            if (auto* tab = dynamic_cast<tk::TTabSheet*>(parent))
                return tab;
        return nullptr;
    };
    for (int i = 0; i < config->ComponentCount(); ++i) {
        // The cast gives null for components that are not controls, which are skipped together
        // with the page control and its tabs.
        auto* control = dynamic_cast<tk::TControl*>(config->Components(i));
        if (!control || control == config->PageControl1 || dynamic_cast<tk::TTabSheet*>(control))
            continue;
        SCOPED_TRACE(control->Name());
        // A page is laid out when it is shown.
        if (tk::TTabSheet* tab = tabOf(control))
            config->PageControl1->SetActivePage(tab);
        const QWidget* widget = control->Widget();
        // A parent's rect starts at 0,0 and a child's geometry uses the same coordinates, so the
        // two compare directly. In a parent 100 wide, a child at 60 with a width of 50 reaches 110
        // and fails.
        EXPECT_TRUE(widget->parentWidget()->rect().contains(widget->geometry()))
            << "inside " << widget->parentWidget()->objectName().toStdString();
        if (auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            // Measures the caption text alone, so this is the least width needed and leaves no
            // room for a check mark or border.
            EXPECT_GE(widget->width(), button->fontMetrics().horizontalAdvance(button->text()));
        }
        if (auto* label = qobject_cast<const QLabel*>(widget)) {
            EXPECT_GE(widget->width(), label->fontMetrics().horizontalAdvance(label->text()));
        }
    }
}

} // namespace
