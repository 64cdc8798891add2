#include "toolkit/TextWidth.h"

#include <cmath>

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
    const int fromAdvances = advancesCover_ ? FromAdvances(text) : -1;
    return fromAdvances >= 0 ? fromAdvances : metrics_.horizontalAdvance(text);
}

int TextWidth::FromAdvances(const QString& text) const
{
    for (QChar c : text)
        if (!NeedsNoShaping(c))
            return -1;
    const QList<quint32> glyphs = raw_.glyphIndexesForString(text);
    if (glyphs.contains(0u))
        return -1; // a character the font lacks: another font draws it
    const QList<QPointF> advances =
        raw_.advancesForGlyphIndexes(glyphs, font_.kerning() ? QRawFont::KernedAdvances : QRawFont::SeparateAdvances);
    qreal sum = 0;
    for (const QPointF& advance : advances)
        sum += advance.x();
    return static_cast<int>(std::ceil(sum)) + kRoundingAllowance;
}

} // namespace tk
