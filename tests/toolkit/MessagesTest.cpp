#include <stdexcept>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "PlainForm.h"
#include "support/BoxRecorder.h"
#include "toolkit/Application.h"
#include "toolkit/Button.h"
#include "toolkit/Cursor.h"
#include "toolkit/Edit.h"
#include "toolkit/Form.h"
#include "toolkit/MessageBox.h"
#include "toolkit/ReportDialog.h"

namespace {

TEST(MessageBox, TheRealBoxHasIconTitleTextAndOneOkAndWaitsUntilDismissed)
{
    tk::TApplication application;
    bool boxFound = false;
    QString seenTitle, seenText;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    int buttons = 0;
    // Looks at every turn of the box's own loop; whatever it finds, it
    // closes the box, so the test cannot hang on it.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (!box || !box->isVisible())
                continue;
            boxFound = true;
            seenTitle = box->windowTitle();
            seenText = box->text();
            seenIcon = box->icon();
            buttons = static_cast<int>(box->buttons().size());
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->reject();
        }
    });
    closer.start(0);
    tk::ShowInformationBox("Recherche terminée");
    closer.stop();
    ASSERT_TRUE(boxFound);
    EXPECT_EQ(seenTitle, "Information");
    EXPECT_EQ(seenText, "Recherche terminée");
    EXPECT_EQ(seenIcon, QMessageBox::Information);
    EXPECT_EQ(buttons, 1);
}

// The box at the end of a run, for real: its summary above a list that
// scrolls, Ctrl+C copying the whole text, "Erreur" when something failed,
// and its OK closing it.
TEST(MessageBox, TheRealReportBoxListsTheDetailsAndCopiesItsWholeText)
{
    tk::TApplication application;
    QString title, copied;
    bool listShown = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* box = dynamic_cast<tk::TReportDialog*>(QApplication::activeModalWidget());
        if (!box)
            return;
        title = box->windowTitle();
        listShown = box->findChild<QPlainTextEdit*>() != nullptr;
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        copied = QApplication::clipboard()->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    closer.start(0);
    tk::ShowReportBox(true, "Traitement terminé en 3 s.\n2 image(s) en échec :", "/a.jpg : r1\n/b.jpg : r2");
    closer.stop();
    EXPECT_EQ(title, "Erreur");
    EXPECT_TRUE(listShown);
    EXPECT_EQ(copied, "Traitement terminé en 3 s.\n2 image(s) en échec :\n/a.jpg : r1\n/b.jpg : r2");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "OK closes it";
}

// A box that comes up while the user types into an edit: a key that types
// text closes it and reaches the edit; Enter only closes it; with the focus
// on a button, letters are the box's own.
TEST(MessageBox, AKeyTypedIntoTheBoxClosesItAndReachesTheEditBeingTypedInto)
{
    tk::TApplication application;
    auto* form = new PlainForm(&application);
    auto* edit = new tk::TEdit(form, form, "Edit1");
    edit->SetBounds(8, 8, 200, 21);
    auto* button = new tk::TButton(form, form, "Button1");
    button->SetBounds(8, 40, 75, 25);
    form->Show();
    auto* line = static_cast<QLineEdit*>(edit->Widget());
    struct Case {
        QWidget* focus;
        std::vector<int> keys; // typed into the box, one per turn of its loop
        QString text;          // the edit's text once the box is gone
        int keysThatLeftItUp;
    } cases[] = {
        {line, {Qt::Key_A}, "/photosa", 0},
        {line, {Qt::Key_Space}, "/photos ", 0},
        {line, {Qt::Key_Backspace}, "/photo", 0},
        {line, {Qt::Key_Return}, "/photos", 0},
        {button->Widget(), {Qt::Key_A, Qt::Key_Return}, "/photos", 1},
    };
    for (const Case& c : cases) {
        line->setText("/photos");
        form->Widget()->activateWindow();
        c.focus->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.focus->hasFocus(); }, 10000));
        std::vector<int> keys = c.keys;
        int turnsOpen = -1;
        QTimer typist;
        QObject::connect(&typist, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            if (keys.empty()) {
                box->reject(); // a fault: the keys did not close it
                return;
            }
            ++turnsOpen;
            QWidget* target = box->focusWidget() ? box->focusWidget() : box;
            const int key = keys.front();
            keys.erase(keys.begin());
            QTest::keyClick(target, static_cast<Qt::Key>(key));
        });
        typist.start(0);
        tk::ShowInformationBox("Recherche terminée");
        typist.stop();
        EXPECT_TRUE(keys.empty()) << c.text.toStdString();
        EXPECT_EQ(turnsOpen, c.keysThatLeftItUp) << c.text.toStdString();
        EXPECT_EQ(line->text().toStdString(), c.text.toStdString());
    }
}

TEST(Dispatch, AnExceptionEndsTheHandlerShowsItsMessageAndTheProgramGoesOn)
{
    tk::TApplication application;
    testing_support::BoxRecorder recorder;
    PlainForm* form = nullptr;
    application.CreateForm(form);
    auto* button = new tk::TButton(form, form, "Button");
    button->SetBounds(0, 0, 80, 24);
    form->Show();
    int entered = 0;
    button->OnClick = [&](tk::TComponent*) {
        ++entered;
        if (entered == 1)
            throw std::runtime_error("Impossible d'ouvrir le fichier");
        throw 42; // not a std::exception
    };
    EXPECT_NO_THROW(button->Click());
    // A click of the user's: the exception must not unwind through Qt's
    // event delivery, which would end the program.
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
    EXPECT_EQ(entered, 2);
    ASSERT_EQ(recorder.boxes.size(), 2u);
    EXPECT_EQ(recorder.boxes[0].icon, tk::TMsgIcon::Error);
    EXPECT_EQ(recorder.boxes[0].title, "Erreur");
    EXPECT_EQ(recorder.boxes[0].text, "Impossible d'ouvrir le fichier");
    EXPECT_EQ(recorder.boxes[1].title, "Erreur");
    EXPECT_EQ(recorder.boxes[1].text, "Erreur inattendue");
}

TEST(Cursor, IsAValueNotAStack)
{
    tk::SetScreenCursor(tk::TCursor::HourGlass);
    tk::SetScreenCursor(tk::TCursor::HourGlass);
    EXPECT_EQ(tk::ScreenCursor(), tk::TCursor::HourGlass);
    tk::SetScreenCursor(tk::TCursor::Default);
    EXPECT_EQ(tk::ScreenCursor(), tk::TCursor::Default);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(ProcessMessages, DispatchesWhatIsWaitingThenReturns)
{
    tk::TApplication application;
    int ran = 0;
    QTimer::singleShot(0, [&] { ++ran; });
    application.ProcessMessages();
    EXPECT_EQ(ran, 1);
    application.ProcessMessages(); // nothing waiting: returns at once
    EXPECT_EQ(ran, 1);
}

} // namespace
