#pragma once
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include <QFont>
#include <QFontMetrics>
#include <QRawFont>
#include <QString>

namespace tk {

// The width in pixels of one line of text in one font, for fitting columns
// to what they hold: never less than QFontMetrics::horizontalAdvance gives,
// and at most a pixel or two more, in a tenth of its time. Shaping the text
// is what costs there. Text of scripts that need no shaping (Latin, Greek,
// Cyrillic, digits, punctuation, accented letters) whose every character the font
// itself has is measured by adding up the font's own advances, kerning
// included; any other text is shaped, and so is every text in a font whose
// advances do not cover a probe text's shaped width (letter spacing, a
// stretch, capitals).
//
// Printable ASCII, what most file names are made of, is measured from
// tables of the font's advances and kerning pairs, each entry asked of the
// font once: a name then costs a look-up per character.
class TextWidth {
public:
    explicit TextWidth(const QFont& font);

    const QFont& Font() const { return font_; }
    int Of(const QString& text) const;
    // The same for text held as bytes (a file name's) when they are all
    // printable ASCII, which reads the same in every encoding, without
    // decoding it; -1 for any other text: decode it and ask Of.
    int OfPrintableAscii(std::string_view text) const;

private:
    // The width from the advances, or -1 when the text must be shaped.
    int FromAdvances(const QString& text) const;
    // The same for printable ASCII text, from the tables; -1 for any other
    // text, or one with a character the font lacks. Char is char16_t or char.
    template <class Char>
    int FromAsciiTables(const Char* text, std::size_t size) const;
    // The advance of `first` followed by `next` (kerned as FromAdvances
    // kerns), or of `first` alone, the last of a text, when `next` is 0.
    // Infinite when the font lacks either character.
    qreal AsciiAdvance(char16_t first, char16_t next) const;

    static constexpr int kAsciiCount = 0x7e - 0x20 + 1;

    QFont font_;
    QFontMetrics metrics_;
    QRawFont raw_;
    bool advancesCover_;
    // For each printable character (from " " to "~"), the advance of that
    // character before each other one, and alone in the last place; NaN
    // where not asked yet.
    mutable std::vector<std::array<qreal, kAsciiCount + 1>> asciiAdvances_;
};

} // namespace tk
