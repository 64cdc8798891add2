// Painting on a real X server (run under xvfb-run): a window shown by a long
// operation that lets no message in gets its map and expose events at its
// first repaint, so what it paints reaches the screen.
#include <QWindow>
#include <gtest/gtest.h>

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

} // namespace
