// The keys of the main window and of the configuration window, pressed as
// a user does.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "ProgramFixture.h"
#include "config/FenConfig.h"
#include "toolkit/SpinEdit.h"

namespace {

using KeysTest = ProgramFixture;

struct ConfigKey {
    const char* name;
    Qt::Key key;
    int result;
};

void PrintTo(const ConfigKey& c, std::ostream* os) { *os << c.name; }

class ConfigWindowKeys : public ProgramFixture, public testing::WithParamInterface<ConfigKey> {};

// Enter presses OK and Escape « Annuler » from a number field, which takes
// neither key for itself; the value typed is brought within its bounds first.
TEST_P(ConfigWindowKeys, CloseTheWindowFromANumberField)
{
    bool closed = false;
    QTimer::singleShot(0, [&] {
        if (!FConfig->Modal())
            return;
        QLineEdit* field = FConfig->SpinEdit3->Field();
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("150"));
        QTest::keyClick(field, GetParam().key);
        QApplication::processEvents();
        closed = FConfig->Widget()->isHidden();
        if (!closed)
            FConfig->Close();
    });
    FMain->Button2Click(FMain->Button2);
    EXPECT_TRUE(closed);
    EXPECT_EQ(FConfig->ModalResult(), GetParam().result);
    if (GetParam().result == tk::mrOk) {
        EXPECT_EQ(FConfig->SpinEdit3->Text(), "100") << "the quality goes from 0 to 100";
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, ConfigWindowKeys,
                         testing::Values(ConfigKey{"Return", Qt::Key_Return, tk::mrOk},
                                         ConfigKey{"KeypadEnter", Qt::Key_Enter, tk::mrOk},
                                         ConfigKey{"Escape", Qt::Key_Escape, tk::mrCancel}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeysTest, DeleteInTheListRemovesTheSelectedRowsAsSupprSelectionDoes)
{
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
        FMain->ListView1->AddRow("/photos/", name);
    FMain->ListView1->SetSelected(1, true);
    FMain->ListView1->SetSelected(3, true);
    QTest::keyClick(FMain->ListView1->Widget(), Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(FMain->ListView1->Count(), 4) << "Shift+Delete is not Delete";
    QTest::keyClick(FMain->ListView1->Widget(), Qt::Key_Delete);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"a.jpg", "c.jpg"}));
    EXPECT_EQ(StatusText(), "2 image(s) chargée(s)");
}

TEST_F(KeysTest, CtrlQQuitsAsQuitterDoes)
{
    FMain->Widget()->activateWindow();
    QApplication::processEvents();
    QTest::keyClick(FMain->ListView1->Widget(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(application->Terminated());
    EXPECT_TRUE(FMain->Widget()->isHidden());
}

// The name of the control that has the keyboard focus ("…" for the
// folder field's button).
std::string FocusedControl()
{
    QWidget* focused = QApplication::focusWidget();
    if (!focused)
        return "nothing";
    if (focused->inherits("QToolButton"))
        return "…";
    while (focused && focused->objectName().isEmpty())
        focused = focused->parentWidget();
    return focused ? focused->objectName().toStdString() : "unnamed";
}

// Presses Tab `count` times from the focused control, noting each control.
std::vector<std::string> TabWalk(int count)
{
    std::vector<std::string> order;
    for (int i = 0; i < count && QApplication::focusWidget(); ++i) {
        order.push_back(FocusedControl());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    return order;
}

// Top to bottom, left to right: the folder field and its button, the scope,
// « Traiter » above « Configurer », the list, then the row under it.
TEST_F(KeysTest, TabFollowsTheOrderOnScreen)
{
    FMain->ListView1->AddRow("/photos/", "a.jpg");
    FMain->Widget()->activateWindow();
    QApplication::processEvents();
    FMain->JvDirectoryEdit1->Widget()->setFocus();
    EXPECT_EQ(TabWalk(10),
              (std::vector<std::string>{"JvDirectoryEdit1", "…", "RadioButton1", "Button1", "Button2", "ListView1",
                                        "Button3", "Button4", "Button5", "RadioButton3"}));
}

// The configuration window's page "Grandes Images": down the left group,
// then the right one, then the boxes below them, then OK and « Annuler ».
TEST_F(KeysTest, TabFollowsTheOrderOnScreenInTheConfigurationWindow)
{
    std::vector<std::string> order;
    QTimer::singleShot(0, [&] {
        if (!FConfig->Modal())
            return;
        FConfig->Widget()->activateWindow();
        QApplication::processEvents();
        FConfig->CheckBox3->Widget()->setFocus();
        order = TabWalk(11);
        FConfig->Close();
    });
    FMain->Button2Click(FMain->Button2);
    EXPECT_EQ(order,
              (std::vector<std::string>{"CheckBox3", "SpinEdit2", "CheckBox4", "EditOriginal", "RadioButtonJPEG",
                                        "SpinEdit3", "CheckBox5", "CheckBox6", "CheckBox7", "Button2", "Button3"}));
}

} // namespace
