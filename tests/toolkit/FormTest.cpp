/*
 * Exercises forms from both sides: through the toolkit's own calls, and through the Qt widgets
 * beneath them, as a user or window system would. The fixture builds an application with two
 * forms, and the first one created is the one whose closing ends the message loop. Tests that
 * enter a blocking loop queue a zero-delay timer first, because nothing after the blocking call
 * runs until the loop returns. The later tests build controls on a form and check tab order,
 * starting focus and docking.
 */
#include <csignal>
#include <cstring>
#include <string>

#include <QTimer>
#include <gtest/gtest.h>

#include "PlainForm.h"
#include "toolkit/Application.h"
#include "toolkit/Button.h"
#include "toolkit/Form.h"
#include "toolkit/MainMenu.h"
#include "toolkit/Panel.h"
#include "toolkit/TerminateSignal.h"

namespace {

struct FormTest : ::testing::Test {
    tk::TApplication application;
    PlainForm* main = nullptr;
    PlainForm* dialog = nullptr;
    void SetUp() override
    {
        // The order matters: the form created first becomes the main form, so swapping these two
        // would make closing the dialog end the program.
        application.CreateForm(main);
        application.CreateForm(dialog);
    }
};

TEST_F(FormTest, OnShowRunsEachTimeTheFormBecomesVisible)
{
    int shows = 0;
    dialog->OnShow = [&](tk::TComponent*) { ++shows; };
    dialog->Show();
    // Hiding in between gives the second Show a hidden form to reveal, which makes two changes to
    // visible.
    dialog->Hide();
    dialog->Show();
    EXPECT_EQ(shows, 2);
}

TEST_F(FormTest, CloseQueryCanRefuseAndCloseHidesTheForm)
{
    bool allow = false;
    int closes = 0;
    // The handler captures allow by reference, so changing the variable later changes the answer
    // without installing a new handler.
    dialog->OnCloseQuery = [&](tk::TComponent*, bool& canClose) { canClose = allow; };
    dialog->OnClose = [&](tk::TComponent*, tk::TCloseAction&) { ++closes; };
    dialog->Show();

    dialog->Widget()->close(); // the window system's close request
    EXPECT_FALSE(dialog->Widget()->isHidden());
    EXPECT_EQ(closes, 0);

    allow = true;
    dialog->Widget()->close();
    EXPECT_TRUE(dialog->Widget()->isHidden());
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(application.Terminated()) << "only the main form ends the program";
}

TEST_F(FormTest, ClosingTheMainFormEndsTheMessageLoop)
{
    // The timer fires once Run is dispatching, so the close happens inside the live loop that it
    // has to end.
    QTimer::singleShot(0, [&] { main->Close(); });
    application.Run(); // returns only because the main form closed
    EXPECT_TRUE(application.Terminated());
    EXPECT_TRUE(main->Widget()->isHidden());
}

// Each case in a process of its own, as CTest runs them: the handler is
// installed once per process.
struct EndingSignal : FormTest, ::testing::WithParamInterface<int> {};

TEST_P(EndingSignal, ClosesTheMainFormTheUsualWay)
{
    bool asked = false;
    // The query handler proves that the signal takes the ordinary closing path, where a form may
    // still refuse, and doesn't simply stop the loop.
    main->OnCloseQuery = [&](tk::TComponent*, bool& canClose) {
        asked = true;
        canClose = true;
    };
    // This must come before the raise: the default action of SIGTERM and SIGHUP would end the test
    // process.
    tk::CloseMainFormOnTerminate();
    QTimer::singleShot(0, [signal = GetParam()] { std::raise(signal); });
    application.Run(); // returns only because the signal closed the main form
    EXPECT_TRUE(asked);
    EXPECT_TRUE(application.Terminated());
}

INSTANTIATE_TEST_SUITE_P(TermAndHangUp, EndingSignal, ::testing::Values(SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // sigabbrev_np is a GNU extension that drops the SIG prefix, giving
                             // the test names TERM and HUP. It returns null for an unknown number,
                             // which std::string can't take, so list valid signals only.
                             return std::string(sigabbrev_np(info.param));
                         });

TEST_F(FormTest, ShowModalRunsMessagesUntilTheFormCloses)
{
    bool ranInside = false;
    // Nothing dispatches events before ShowModal, so this callback runs in the modal loop itself.
    // Setting a result there is what lets ShowModal return, with that same value.
    QTimer::singleShot(0, [&] {
        ranInside = dialog->Modal();
        dialog->SetModalResult(tk::mrOk);
    });
    EXPECT_EQ(dialog->ShowModal(), tk::mrOk);
    EXPECT_TRUE(ranInside);
    EXPECT_FALSE(dialog->Modal());
    EXPECT_TRUE(dialog->Widget()->isHidden());
}

TEST_F(FormTest, ClosingAModalFormByItsCloseBoxGivesCancel)
{
    // No modal result is set here; the close request alone has to produce mrCancel.
    QTimer::singleShot(0, [&] { dialog->Widget()->close(); });
    EXPECT_EQ(dialog->ShowModal(), tk::mrCancel);
}

TEST_F(FormTest, AModalShowAfterTheProgramWasToldToEndReturnsAtOnce)
{
    // Inside the running loop: closing the main form, then asking for a
    // modal window, must not wait for anybody.
    int result = -1;
    // Both calls share one callback, so ShowModal starts while Run is still on the stack and
    // already told to end. If it waited, nobody would be left to close the dialog and the test
    // would hang.
    QTimer::singleShot(0, [&] {
        main->Close();
        result = dialog->ShowModal();
    });
    application.Run();
    EXPECT_EQ(result, tk::mrNone);
}

TEST_F(FormTest, MenuItemsAndButtonsRunTheirHandlers)
{
    auto* menu = new tk::TMainMenu(main, "Menu");
    auto* item = new tk::TMenuItem(main, menu, "Item");
    auto* button = new tk::TButton(main, main, "Button");
    int items = 0, buttons = 0;
    // The comparison adds 1 only when the sender is the item itself, so a total of 1 proves both a
    // single call and the right sender.
    item->OnClick = [&](tk::TComponent* sender) { items += sender == item; };
    button->OnClick = [&](tk::TComponent* sender) { buttons += sender == button; };
    item->Click();
    button->Click();
    EXPECT_EQ(items, 1);
    EXPECT_EQ(buttons, 1);
}

TEST_F(FormTest, KeyboardFocusFollowsTabOrderNotCreationOrder)
{
    struct Ordered : PlainForm {
        tk::TButton* a;
        tk::TButton* b;
        tk::TButton* c;
        explicit Ordered(tk::TComponent* owner) : PlainForm(owner, "Ordered")
        {
            a = new tk::TButton(this, this, "A");
            b = new tk::TButton(this, this, "B");
            c = new tk::TButton(this, this, "C");
            // Orders 0, 2 and 1 give the sequence A, C, B, whereas creation order would give A, B,
            // C.
            a->SetTabOrder(0);
            b->SetTabOrder(2);
            c->SetTabOrder(1);
        }
    };
    Ordered* ordered = nullptr;
    application.CreateForm(ordered);
    // The next widget the Tab key reaches (the chain also holds unfocusable ones).
    auto nextTabStop = [](QWidget* w) {
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus));
        return w;
    };
    EXPECT_EQ(nextTabStop(ordered->a->Widget()), ordered->c->Widget());
    EXPECT_EQ(nextTabStop(ordered->c->Widget()), ordered->b->Widget());
    EXPECT_EQ(nextTabStop(ordered->b->Widget()), ordered->a->Widget());
}

// The keyboard starts on the first control in tab order that can take it,
// inside a container when that comes first, whatever the creation order.
TEST_F(FormTest, AShownFormStartsOnItsFirstTabStop)
{
    struct Laid : PlainForm {
        tk::TButton* late;
        tk::TButton* disabled;
        tk::TButton* inPanel;
        explicit Laid(tk::TComponent* owner) : PlainForm(owner, "Laid")
        {
            late = new tk::TButton(this, this, "Late");
            late->SetTabOrder(2);
            disabled = new tk::TButton(this, this, "Disabled");
            disabled->SetTabOrder(0);
            // Being first in tab order but disabled, this button has to be passed over.
            disabled->SetEnabled(false);
            auto* panel = new tk::TPanel(this, this, "Panel");
            panel->SetTabOrder(1);
            // Created last, yet expected to get the focus: its panel has order 1, ahead of Late
            // with order 2.
            inPanel = new tk::TButton(this, panel, "InPanel");
        }
    };
    Laid* laid = nullptr;
    application.CreateForm(laid);
    laid->Show();
    EXPECT_EQ(laid->Widget()->focusWidget(), laid->inPanel->Widget());
    laid->Hide();
    // Qt remembers a focus request made on a hidden window's child, so the next Show has a choice
    // to preserve.
    laid->late->Widget()->setFocus();
    laid->Show();
    EXPECT_EQ(laid->Widget()->focusWidget(), laid->late->Widget()) << "a later showing keeps the focus it had";
}

TEST_F(FormTest, DockedControlsShareTheClientAreaInCreationOrder)
{
    // The client control is created first but takes what the docked edges leave over, so its
    // creation order must not let it claim the whole area.
    auto* client = new tk::TButton(main, main, "Client");
    client->SetAlign(tk::TAlign::Client);
    auto* bottom = new tk::TButton(main, main, "Bottom");
    bottom->SetBounds(0, 0, 10, 19);
    bottom->SetAlign(tk::TAlign::Bottom);
    auto* top = new tk::TButton(main, main, "Top");
    top->SetBounds(0, 0, 10, 89);
    top->SetAlign(tk::TAlign::Top);
    // The second control docked to the bottom stacks above the first, which keeps the edge.
    auto* aboveBottom = new tk::TButton(main, main, "AboveBottom");
    aboveBottom->SetBounds(0, 0, 10, 38);
    aboveBottom->SetAlign(tk::TAlign::Bottom);
    main->SetClientSize(447, 377);
    main->Show();

    // Design pixels, scaled as the form scales them for its font.
    const int w = main->ClientWidget()->width();
    const int h = main->ClientWidget()->height();
    // Heights are rounded one by one, and the client gets the remainder, so no gap opens. At scale
    // 1 and a client height of 377, the top takes 89, the bottom starts at 358, the one above it
    // at 320, and the client keeps 231.
    const int topH = qRound(89 * main->ScaleY()), bottomH = qRound(19 * main->ScaleY()),
              aboveH = qRound(38 * main->ScaleY());
    EXPECT_EQ(top->Widget()->geometry(), QRect(0, 0, w, topH));
    EXPECT_EQ(bottom->Widget()->geometry(), QRect(0, h - bottomH, w, bottomH));
    EXPECT_EQ(aboveBottom->Widget()->geometry(), QRect(0, h - bottomH - aboveH, w, aboveH));
    EXPECT_EQ(client->Widget()->geometry(), QRect(0, topH, w, h - topH - bottomH - aboveH));
}

} // namespace
