#include <stdexcept>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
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
    QString seenTitle, seenText;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    int buttons = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seenTitle = box->windowTitle();
        seenText = box->text();
        seenIcon = box->icon();
        buttons = static_cast<int>(box->buttons().size());
        box->button(QMessageBox::Ok)->click();
    });
    tk::ShowInformationBox("Recherche terminée");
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
    bool after = false;
    button->OnClick = [&](tk::TComponent*) {
        throw std::runtime_error("Impossible d'ouvrir le fichier");
        after = true;
    };
    button->Click();
    button->Click();
    EXPECT_FALSE(after);
    ASSERT_EQ(recorder.boxes.size(), 2u);
    EXPECT_EQ(recorder.boxes[0].icon, tk::TMsgIcon::Error);
    EXPECT_EQ(recorder.boxes[0].title, "Erreur");
    EXPECT_EQ(recorder.boxes[0].text, "Impossible d'ouvrir le fichier");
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
