#include <stdexcept>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "PlainForm.h"
#include "support/BoxRecorder.h"
#include "toolkit/Application.h"
#include "toolkit/Button.h"
#include "toolkit/Cursor.h"
#include "toolkit/Form.h"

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
