#include "toolkit/TextWidth.h"

#include <cmath>
#include <limits>
#include <type_traits>

#include <QList>
#include <QPointF>

namespace tk {

namespace {

// Shaping rounds its width once, the sum of advances here is rounded up: a
// pixel more keeps the sum above it whatever the rounding.
constexpr int kRoundingAllowance = 1;

// Letters with and without accents, kerning pairs, digits and punctuation,
// all of Latin-1, which every font that draws text has.
constexpr char16_t kProbe[] = u"AVATAR Wally Tôt l'été, Æsop straße 0123456789 _-.,;:!?'\"()[]{}";

// The printable ASCII characters, " " to "~", that the tables hold.
constexpr char16_t kFirstAscii = 0x20;
constexpr char16_t kLastAscii = 0x7e;
bool IsPrintableAscii(char16_t c) { return c >= kFirstAscii && c <= kLastAscii; }
constexpr qreal kNotAsked = std::numeric_limits<qreal>::quiet_NaN();
constexpr qreal kLacking = std::numeric_limits<qreal>::infinity();

// Combining accents are not among them: shaping sets them over the letter
// before, where the font gives them an advance of their own. Nor are control
// characters: shaping widens a tab to the next tab stop.
bool NeedsNoShaping(QChar c)
{
    if (c.isSurrogate() || c.category() == QChar::Other_Control)
        return false;
    switch (c.script()) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
        return true;
    default:
        return false;
    }
}

QRawFont::LayoutFlags AdvanceFlags(const QFont& font)
{
    return font.kerning() ? QRawFont::KernedAdvances : QRawFont::SeparateAdvances;
}

int Rounded(qreal advances) { return static_cast<int>(std::ceil(advances)) + kRoundingAllowance; }

} // namespace

TextWidth::TextWidth(const QFont& font)
    : font_(font), metrics_(font), raw_(QRawFont::fromFont(font)), advancesCover_(raw_.isValid())
{
    const QString probe = QString::fromUtf16(kProbe);
    const int fromAdvances = FromAdvances(probe);
    advancesCover_ = advancesCover_ && fromAdvances >= metrics_.horizontalAdvance(probe);
}

int TextWidth::Of(const QString& text) const
{
    if (!advancesCover_)
        return metrics_.horizontalAdvance(text);
    int width = FromAsciiTables(text.utf16(), static_cast<std::size_t>(text.size()));
    if (width < 0)
        width = FromAdvances(text);
    return width >= 0 ? width : metrics_.horizontalAdvance(text);
}

int TextWidth::OfPrintableAscii(std::string_view text) const
{
    return advancesCover_ ? FromAsciiTables(text.data(), text.size()) : -1;
}

int TextWidth::FromAdvances(const QString& text) const
{
    for (QChar c : text)
        if (!NeedsNoShaping(c))
            return -1;
    const QList<quint32> glyphs = raw_.glyphIndexesForString(text);
    if (glyphs.contains(0u))
        return -1; // a character the font lacks: another font draws it
    const QList<QPointF> advances = raw_.advancesForGlyphIndexes(glyphs, AdvanceFlags(font_));
    qreal sum = 0;
    for (const QPointF& advance : advances)
        sum += advance.x();
    return Rounded(sum);
}

template <class Char>
int TextWidth::FromAsciiTables(const Char* text, std::size_t size) const
{
    const auto code = [text](std::size_t i) {
        return static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(text[i]));
    };
    if (asciiAdvances_.empty()) {
        std::array<qreal, kAsciiCount + 1> notAsked;
        notAsked.fill(kNotAsked);
        asciiAdvances_.assign(kAsciiCount, notAsked);
    }
    qreal sum = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const char16_t first = code(i);
        const char16_t next = i + 1 < size ? code(i + 1) : 0;
        if (!IsPrintableAscii(first) || (next != 0 && !IsPrintableAscii(next)))
            return -1;
        qreal& advance = asciiAdvances_[first - kFirstAscii][next == 0 ? 0 : next - kFirstAscii + 1];
        if (std::isnan(advance))
            advance = AsciiAdvance(first, next);
        if (advance == kLacking)
            return -1;
        sum += advance;
    }
    return Rounded(sum);
}

qreal TextWidth::AsciiAdvance(char16_t first, char16_t next) const
{
    const char16_t pair[] = {first, next};
    const QList<quint32> glyphs = raw_.glyphIndexesForString(QString::fromUtf16(pair, next == 0 ? 1 : 2));
    if (glyphs.contains(0u))
        return kLacking;
    return raw_.advancesForGlyphIndexes(glyphs, AdvanceFlags(font_)).front().x();
}

} // namespace tk
