// Built twice: into an executable that carries the program's version block
// and into one that does not; CARRIES_VERSION_BLOCK says which, and
// VERSION_SUITE names the tests apart.
#include <gtest/gtest.h>

#include "about/AboutBox.h"
#include "about/AboutFormU.h"
#include "toolkit/Application.h"

namespace {

TEST(VERSION_SUITE, ShowsTheRunningExecutablesVersionOrNoVersionLabel)
{
    tk::TApplication application;
    TAboutBox* box = new TAboutBox(&application, "AboutBox1");
    TAboutWnd window(box, *box);
    const QString expected = CARRIES_VERSION_BLOCK ? QStringLiteral(TAVELUNE_VERSION) : QString();
    EXPECT_EQ(window.lblVersion->Caption(), expected);
    EXPECT_EQ(window.lblVersionInfo->Visible(), !expected.isEmpty());
}

TEST(VERSION_SUITE, FormatsTheFourNumbersUnsigned)
{
    EXPECT_EQ(VersionText(0x00010004, 0x00000000), "1.4.0");
    EXPECT_EQ(VersionText(0x00010004, 0x00020007), "1.4.2.7");
    EXPECT_EQ(VersionText(0xFFFF0002, 0x0003FFFF), "65535.2.3.65535");
}

} // namespace
