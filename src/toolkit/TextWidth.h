#pragma once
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
class TextWidth {
public:
    explicit TextWidth(const QFont& font);

    const QFont& Font() const { return font_; }
    int Of(const QString& text) const;

private:
    // The width from the advances, or -1 when the text must be shaped.
    int FromAdvances(const QString& text) const;

    QFont font_;
    QFontMetrics metrics_;
    QRawFont raw_;
    bool advancesCover_;
};

} // namespace tk
