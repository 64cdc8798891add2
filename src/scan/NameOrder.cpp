#include "scan/NameOrder.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include <QChar>
#include <QList>
#include <QString>

#include "system/AsciiCase.h"

namespace {

// A byte that starts no valid UTF-8 sequence becomes a code point of the
// surrogate range, which no valid sequence decodes to: it cannot be
// confused with a character, and it sorts after the letters of every
// script but a few rare ones.
constexpr char32_t kStrayByteBase = 0xDC00;

// A run of digits is one element that sorts where the digits do (after
// blanks and punctuation, before letters), then the count of its digits
// without leading zeros, then those digits: a longer number is a larger one.
constexpr char32_t kNumberMark = U'0';

// Decodes one character at `at` and moves past it.
char32_t NextCodePoint(std::string_view text, std::size_t& at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    int length = 0;
    char32_t code = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, least = 0x10000;
    }
    if (length == 0 || at + length > text.size()) {
        ++at;
        return kStrayByteBase + lead;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if ((next & 0xC0) != 0x80) {
            ++at;
            return kStrayByteBase + lead;
        }
        code = (code << 6) | (next & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++at;
        return kStrayByteBase + lead;
    }
    at += length;
    return code;
}

bool IsMark(char32_t code)
{
    const QChar::Category category = QChar::category(code);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
        category == QChar::Mark_Enclosing;
}

// Letters that carry their accent or ligature in themselves, with no
// decomposition to take it off.
struct SpelledOut {
    char32_t letter;
    const char32_t* spelling;
};
constexpr SpelledOut kSpelledOut[] = {
    {U'ß', U"ss"}, {U'ẞ', U"ss"}, {U'œ', U"oe"}, {U'Œ', U"oe"}, {U'æ', U"ae"}, {U'Æ', U"ae"},
    {U'ø', U"o"},  {U'Ø', U"o"},  {U'ł', U"l"},  {U'Ł', U"l"},  {U'đ', U"d"},  {U'Đ', U"d"},
};

const char32_t* LigatureOrStroke(char32_t code)
{
    for (const SpelledOut& entry : kSpelledOut)
        if (entry.letter == code)
            return entry.spelling;
    return nullptr;
}

// What a character counts as: its decomposition without the accents, in
// lower case ("É" is "e", "ﬁ" is "fi", a combining accent is nothing).
void AppendFolded(char32_t code, std::u32string& out)
{
    if (IsMark(code))
        return;
    if (const char32_t* spelled = LigatureOrStroke(code)) {
        out += spelled;
        return;
    }
    if (QChar::decompositionTag(code) != QChar::NoDecomposition) {
        const QString parts = QChar::decomposition(code);
        for (char32_t part : parts.toUcs4())
            AppendFolded(part, out);
        return;
    }
    out += QChar::toCaseFolded(code);
}

// The folded form of one non-ASCII character, made once for each.
const std::u32string& Folded(char32_t code)
{
    static std::unordered_map<char32_t, std::u32string> made;
    auto [place, isNew] = made.try_emplace(code);
    if (isNew)
        AppendFolded(code, place->second);
    return place->second;
}

// The name as the characters it counts as, into `folded`.
void FoldName(std::string_view name, std::u32string& folded)
{
    folded.clear();
    for (std::size_t at = 0; at < name.size();) {
        const char32_t code = NextCodePoint(name, at);
        if (code < 0x80)
            folded += code >= U'A' && code <= U'Z' ? code - U'A' + U'a' : code;
        else if (code >= kStrayByteBase && code < kStrayByteBase + 0x100)
            folded += code;
        else
            folded += Folded(code);
    }
}

bool IsDigit(char32_t code) { return code >= U'0' && code <= U'9'; }

// UTF-8 keeps the order of the code points it encodes, so keys compare as
// plain bytes. The stray bytes' surrogates are encoded the same way.
void AppendUtf8(char32_t code, std::string& out)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool IsAscii(std::string_view name)
{
    return std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The key from the characters a name counts as (code points, or the bytes
// of an ASCII name).
template <class Chars>
std::string KeyOfFolded(const Chars& folded)
{
    std::string key;
    key.reserve(folded.size() + 4);
    for (std::size_t at = 0; at < folded.size();) {
        if (!IsDigit(folded[at])) {
            AppendUtf8(folded[at++], key);
            continue;
        }
        while (at < folded.size() && folded[at] == U'0')
            ++at;
        const std::size_t first = at;
        while (at < folded.size() && IsDigit(folded[at]))
            ++at;
        key += static_cast<char>(kNumberMark);
        AppendUtf8(static_cast<char32_t>(at - first), key);
        for (std::size_t digit = first; digit < at; ++digit)
            key += static_cast<char>(folded[digit]);
    }
    return key;
}

} // namespace

// Most names are ASCII: those are folded byte by byte, as FoldName would.
std::string NameOrderKey(std::string_view name)
{
    if (IsAscii(name)) {
        thread_local std::string lowered;
        lowered.assign(name);
        for (char& c : lowered)
            c = sys::AsciiLower(c);
        return KeyOfFolded(lowered);
    }
    thread_local std::u32string folded;
    FoldName(name, folded);
    return KeyOfFolded(folded);
}

bool NameBefore(std::string_view a, std::string_view b)
{
    const int byKey = NameOrderKey(a).compare(NameOrderKey(b));
    return byKey != 0 ? byKey < 0 : a < b;
}

void SortByName(std::vector<sys::FolderEntry>& entries)
{
    std::vector<std::string> keys;
    keys.reserve(entries.size());
    for (const sys::FolderEntry& entry : entries)
        keys.push_back(NameOrderKey(entry.name));
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int byKey = keys[a].compare(keys[b]);
        return byKey != 0 ? byKey < 0 : entries[a].name < entries[b].name;
    });
    std::vector<sys::FolderEntry> sorted;
    sorted.reserve(entries.size());
    for (std::size_t index : order)
        sorted.push_back(std::move(entries[index]));
    entries = std::move(sorted);
}
