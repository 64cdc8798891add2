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
    if (GetParam().result == tk::mrOk)
        EXPECT_EQ(FConfig->SpinEdit3->Text(), "100") << "the quality goes from 0 to 100";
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

// Top to bottom, left to right: the folder field and its button, the scope,
// « Traiter » above « Configurer », the list, then the row under it.
TEST_F(KeysTest, TabFollowsTheOrderOnScreen)
{
    FMain->ListView1->AddRow("/photos/", "a.jpg");
    FMain->Widget()->activateWindow();
    QApplication::processEvents();
    FMain->JvDirectoryEdit1->Widget()->setFocus();
    std::vector<std::string> order;
    for (int i = 0; i < 10; ++i) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        QWidget* named = focused;
        while (named && named->objectName().isEmpty())
            named = named->parentWidget();
        order.push_back(focused->inherits("QToolButton") ? "…" : named->objectName().toStdString());
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{"JvDirectoryEdit1", "…", "RadioButton1", "Button1", "Button2", "ListView1",
                                        "Button3", "Button4", "Button5", "RadioButton3"}));
}

} // namespace
