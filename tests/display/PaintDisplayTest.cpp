// Painting on a real X server (run under xvfb-run): a window shown by a long
// operation that lets no message in gets its map and expose events at its
// first repaint, so what it paints reaches the screen.
#include <chrono>

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include "PlainForm.h"
#include "toolkit/Application.h"
#include "toolkit/Label.h"

namespace {

TEST(RepaintOnADisplay, FirstRepaintOfAFreshWindowReachesTheScreen)
{
    tk::TApplication application;
    auto* form = new PlainForm(&application);
    tk::TLabel label(form, form, "Label1");
    label.SetCaption(QStringLiteral("Nombre d'image(s) traitée(s) : 1"));
    form->SetClientSize(243, 288);
    form->Show();
    // No message has been processed since the window was shown.
    form->Repaint();
    const QWindow* window = form->Widget()->windowHandle();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isExposed());
}

// A window that stays unexposed after its first paint (minimised by the
// user; here, unmapped behind Qt's back) is painted without waiting again,
// so an operation that repaints after every step goes on at its pace.
TEST(RepaintOnADisplay, OnlyTheFirstRepaintOfAShowingWaitsForTheWindow)
{
    tk::TApplication application;
    auto* form = new PlainForm(&application);
    form->SetClientSize(243, 288);
    form->Show();
    form->Repaint();
    const QWindow* window = form->Widget()->windowHandle();
    ASSERT_NE(window, nullptr);
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    xcb_unmap_window(x11->connection(), static_cast<xcb_window_t>(window->winId()));
    xcb_flush(x11->connection());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (window->isExposed() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    ASSERT_FALSE(window->isExposed());
    ASSERT_TRUE(form->Widget()->isVisible());
    bool messagesProcessed = false;
    QTimer::singleShot(0, [&] { messagesProcessed = true; });
    form->Repaint();
    EXPECT_FALSE(messagesProcessed) << "a later repaint waited for the window again";
    // Map it again, so that Qt's idea of the window is the server's when it
    // is destroyed (a window left unmapped behind its back upsets the tests
    // that follow).
    xcb_map_window(x11->connection(), static_cast<xcb_window_t>(window->winId()));
    xcb_flush(x11->connection());
    const auto mapped = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!window->isExposed() && std::chrono::steady_clock::now() < mapped)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
}

} // namespace
