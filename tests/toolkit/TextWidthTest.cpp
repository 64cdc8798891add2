#include "toolkit/TextWidth.h"

#include <QApplication>
#include <QFontMetrics>
#include <QString>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

struct WidthCase {
    const char* what;
    const char16_t* text;
};

void PrintTo(const WidthCase& c, std::ostream* os) { *os << c.what; }

// Whatever way a text is measured, its column must hold it: never narrower
// than shaping gives, and no more than the rounding allowance wider.
void ExpectCovers(const tk::TextWidth& width, const QFont& font, const QString& text)
{
    const int shaped = QFontMetrics(font).horizontalAdvance(text);
    const int measured = width.Of(text);
    EXPECT_GE(measured, shaped) << text.toStdString();
    EXPECT_LE(measured, shaped + 2) << text.toStdString();
}

class TextWidthTable : public testing::TestWithParam<WidthCase> {};

// The fonts a text is measured in: as the program uses them, and as a user's
// settings may change them.
std::vector<QFont> TestFonts()
{
    QFont plain = QApplication::font();
    QFont large = plain;
    large.setPixelSize(31);
    QFont unkerned = plain;
    unkerned.setKerning(false);
    QFont spaced = plain;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    QFont capitals = plain;
    capitals.setCapitalization(QFont::AllUppercase);
    QFont mono = plain;
    mono.setFamily("DejaVu Sans Mono");
    return {plain, large, unkerned, spaced, capitals, mono};
}

TEST_P(TextWidthTable, CoversTheShapedWidthInEveryFont)
{
    const QString text = QString::fromUtf16(GetParam().text);
    for (const QFont& font : TestFonts()) {
        const tk::TextWidth width(font);
        ExpectCovers(width, font, text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextWidthTable,
    testing::Values(WidthCase{"camera name", u"IMG_000123.JPG"}, WidthCase{"kerning pairs", u"AVATAR Tw Wa Yo LT.jpg"},
                    WidthCase{"accents", u"Été à Noël, fête de l'œuvre.jpeg"},
                    WidthCase{"combining accents", u"E\u0301te\u0301 a\u0300 la mer.jpg"},
                    WidthCase{"Greek and Cyrillic", u"Αθήνα Москва.tga"}, WidthCase{"Arabic", u"صورة العائلة.jpg"},
                    WidthCase{"Devanagari", u"परिवार की तस्वीर.jpg"}, WidthCase{"Chinese", u"家庭照片.jpg"},
                    WidthCase{"emoji", u"plage \U0001F3D6 soleil.jpg"},
                    WidthCase{"control bytes and replacement", u"a\tb\nc\uFFFD.jpg"}, WidthCase{"tab", u"a\tb.jpg"},
                    WidthCase{"empty", u""},
                    WidthCase{"long folder",
                              u"/home/utilisateur/Images/Vacances 2019/Bretagne/Jour 03 - Île de Batz/"}));

// What one text taught a measure (the advances and kerning pairs it keeps
// for the next texts) holds for every other.
TEST(TextWidth, ManyTextsInARowEachCoverTheirShapedWidth)
{
    const std::vector<const char16_t*> texts = {
        u"AVAVA",          u"VAVAV",          u"To Ty Te",   u"Ay yA",
        u"IMG_000123.JPG", u"img_000124.jpg", u"LT'AV\"x\"", u"AVATAR Tw Wa Yo LT.jpg",
        u"a\tb.jpg",       u"Tôt été.jpg",    u"V",          u"",
        u"~ !}{|",         u"AVATAR"};
    for (const QFont& font : TestFonts()) {
        const tk::TextWidth width(font);
        for (int round = 0; round < 2; ++round)
            for (const char16_t* text : texts)
                ExpectCovers(width, font, QString::fromUtf16(text));
    }
}

// A file name's bytes, measured without decoding when they are printable
// ASCII (in the program's font at least: one that needs shaping leaves them
// to Of): the same width as the decoded text. Any other name is left to Of.
TEST(TextWidth, PrintableAsciiBytesMeasureAsTheirText)
{
    for (const QFont& font : TestFonts()) {
        const tk::TextWidth width(font);
        for (const char* name : {"IMG_000123.JPG", "AVATAR Tw Wa.jpg", "~ !}{|", ""}) {
            const int fromBytes = width.OfPrintableAscii(name);
            if (font == QApplication::font())
                EXPECT_GE(fromBytes, 0) << name;
            if (fromBytes >= 0)
                EXPECT_EQ(fromBytes, width.Of(QString::fromLatin1(name))) << name;
        }
        for (const char* name : {"\xc3\xa9t\xc3\xa9.jpg", "a\tb.jpg", "bad\xff.jpg", "del\x7f.jpg"})
            EXPECT_EQ(width.OfPrintableAscii(name), -1) << name;
    }
}

} // namespace
