// Modal windows on a real X server (run under xvfb-run): what the offscreen
// platform of the other tests cannot show. Input is real X input (XInput.h).
#include <stdexcept>

#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include "PlainForm.h"
#include "XInput.h"
#include "app/ProgramFixture.h"
#include "config/FenConfig.h"
#include "toolkit/Button.h"

namespace {

constexpr int kPatienceMs = 10000;

bool Exposed(tk::TForm* form)
{
    const QWindow* window = form->Widget()->windowHandle();
    return window && window->isExposed();
}

bool Focused(tk::TForm* form)
{
    return QGuiApplication::focusWindow() && QGuiApplication::focusWindow() == form->Widget()->windowHandle();
}

// A click at the middle of a control, then the given keys.
void ClickThenKeys(tk::TControl* control, const QStringList& keys = {}) { ClickThenKeys(control->Widget(), keys); }

// What was seen while the modal window was up, checked after it ended.
struct SeenInside {
    bool mapped = false;
    bool focused = false;
    QSize size;
    bool rescued = false; // the modal show had to be ended by the safety net
};

// Ends a modal show that is still running after a long while, so that a
// fault fails the test instead of hanging it.
void RescueLater(tk::TForm* form, SeenInside& seen)
{
    QTimer::singleShot(3 * kPatienceMs, form->Widget(), [form, &seen] {
        if (form->Modal()) {
            seen.rescued = true;
            form->Hide();
        }
    });
}

// Runs `inside` from within the modal show, once it is under way.
void WhileModal(tk::TForm* form, SeenInside& seen, std::function<void()> inside)
{
    auto* poll = new QTimer(form->Widget());
    QObject::connect(poll, &QTimer::timeout, [poll, form, &seen, inside] {
        if (!form->Modal())
            return;
        poll->deleteLater();
        poll->stop();
        seen.mapped = QTest::qWaitFor([form] { return Exposed(form); }, kPatienceMs);
        seen.focused = QTest::qWaitFor([form] { return Focused(form); }, kPatienceMs);
        seen.size = form->Widget()->size();
        inside();
    });
    poll->start(10);
    RescueLater(form, seen);
}

struct ToolkitModal : ::testing::Test {
    tk::TApplication application;
    PlainForm* main = nullptr;
    PlainForm* dialog = nullptr;
    tk::TButton* probe = nullptr;
    int probeClicks = 0;

    void SetUp() override
    {
        application.CreateForm(main);
        application.CreateForm(dialog);
        probe = new tk::TButton(main, main, "Probe");
        probe->SetBounds(8, 8, 75, 25);
        probe->SetCaption("Probe");
        probe->OnClick = [this](tk::TComponent*) { ++probeClicks; };
        main->SetClientSize(200, 100);
        dialog->SetPosition(tk::TPosition::ScreenCenter);
        main->Show();
        ASSERT_TRUE(QTest::qWaitFor([this] { return Exposed(main); }, kPatienceMs));
    }
};

TEST_F(ToolkitModal, AFormGivenNoSizeIsMappedFocusedAndBlocksTheMainWindowUntilEscape)
{
    SeenInside seen;
    WhileModal(dialog, seen, [this] { ClickThenKeys(probe, {"Escape"}); });
    const int result = dialog->ShowModal();
    EXPECT_FALSE(seen.rescued) << "Escape did not end the modal show";
    EXPECT_TRUE(seen.mapped);
    EXPECT_TRUE(seen.focused);
    EXPECT_FALSE(seen.size.isEmpty());
    EXPECT_EQ(result, tk::mrCancel);
    EXPECT_EQ(probeClicks, 0) << "the main window took a click while the modal window was up";

    // The same click reaches the main window once the modal show is over.
    ClickThenKeys(probe);
    EXPECT_TRUE(QTest::qWaitFor([this] { return probeClicks == 1; }, kPatienceMs));
}

TEST_F(ToolkitModal, AButtonsModalResultEndsTheShow)
{
    auto* ok = new tk::TButton(dialog, dialog, "Ok");
    ok->SetBounds(8, 8, 75, 25);
    ok->SetCaption("OK");
    ok->ModalResult = tk::mrOk;
    SeenInside seen;
    WhileModal(dialog, seen, [ok] { ClickThenKeys(ok); });
    EXPECT_EQ(dialog->ShowModal(), tk::mrOk);
    EXPECT_FALSE(seen.rescued);
}

TEST_F(ToolkitModal, AWindowThatNeverReachesTheScreenIsAnErrorNotAnEndlessWait)
{
    dialog->Widget()->setAttribute(Qt::WA_DontShowOnScreen);
    SeenInside seen;
    RescueLater(dialog, seen);
    EXPECT_THROW(dialog->ShowModal(), std::runtime_error);
    EXPECT_FALSE(seen.rescued);
    EXPECT_FALSE(dialog->Modal());
    EXPECT_TRUE(dialog->Widget()->isHidden());
}

// The program's own windows: "Configurer" opens the configuration window.
struct ConfigureOnScreen : ProgramFixture {
    int listClicks = 0;
    void SetUp() override
    {
        ProgramFixture::SetUp();
        FMain->Button3->OnClick = [this](tk::TComponent*) { ++listClicks; };
        ASSERT_TRUE(QTest::qWaitFor([this] { return Exposed(FMain); }, kPatienceMs));
    }
};

TEST_F(ConfigureOnScreen, OpensAtItsDesignSizeAndEscapeGivesTheMainWindowBack)
{
    SeenInside seen;
    bool modalSeen = false;
    WhileModal(FConfig, seen, [&] {
        modalSeen = FConfig->Modal();
        ClickThenKeys(FMain->Button3, {"Escape"});
    });
    ClickThenKeys(FMain->Button2); // "Configurer"
    ASSERT_TRUE(QTest::qWaitFor([&] { return modalSeen && !FConfig->Modal(); }, 4 * kPatienceMs));
    EXPECT_FALSE(seen.rescued);
    EXPECT_TRUE(seen.mapped);
    EXPECT_TRUE(seen.focused);
    EXPECT_EQ(seen.size.width(), qRound(306 * FConfig->ScaleX()));
    EXPECT_EQ(seen.size.height(), qRound(310 * FConfig->ScaleY()));
    EXPECT_TRUE(FConfig->Widget()->isHidden());
    EXPECT_EQ(listClicks, 0);

    ClickThenKeys(FMain->Button3);
    EXPECT_TRUE(QTest::qWaitFor([this] { return listClicks == 1; }, kPatienceMs));
}

} // namespace
