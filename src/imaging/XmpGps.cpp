/*
 * Copies an XML text in one forward pass and leaves out the GPS properties. Run cuts the text at
 * each "<"; Markup chooses a handler by the characters that follow and returns the offset to go on
 * from, or none, which ends the run without a result. Element and CloseElement move the open
 * names, the namespace scopes and the skip depth together, so these stay in step. All output goes
 * through Keep, which writes nothing while an element is being dropped.
 */
#include "imaging/XmpGps.h"

#include <map>
#include <string>
#include <string_view>

namespace imaging {
namespace {

constexpr std::string_view kExifSchemas[] = {"http://ns.adobe.com/exif/1.0/", "http://cipa.jp/exif/1.0/"};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool EndsName(char c) { return IsBlank(c) || c == '/' || c == '>' || c == '='; }

// The namespace prefixes in scope: each element's declarations, innermost
// last.
class Scopes {
public:
    // Every element gets a map, even one that declares nothing, so that Close removes exactly its
    // own. Declare writes to the last map and needs an Open before it.
    void Open() { declared_.emplace_back(); }
    void Close() { declared_.pop_back(); }
    void Declare(std::string_view prefix, std::string_view uri) { declared_.back()[std::string(prefix)] = uri; }

    // Whether `name` is a GPS property: a GPS name in an EXIF schema. An
    // element without a prefix is in the default namespace; an attribute
    // without one is in none.
    bool IsGps(std::string_view name, bool attribute) const
    {
        const std::size_t colon = name.find(':');
        if (colon == std::string_view::npos && attribute)
            return false;
        // "exif:GPSLatitude" has its colon at 4, so the local name starts at 5 and the prefix is
        // "exif". Without a colon the prefix is empty, the key under which a plain xmlns is
        // declared.
        const std::size_t local = colon == std::string_view::npos ? 0 : colon + 1;
        if (!name.substr(local).starts_with("GPS"))
            return false;
        const std::string prefix(name.substr(0, local == 0 ? 0 : colon));
        // Innermost scope first: the nearest binding of the prefix decides, even when it names
        // another schema and an outer one is EXIF.
        for (auto scope = declared_.rbegin(); scope != declared_.rend(); ++scope)
            if (const auto found = scope->find(prefix); found != scope->end()) {
                for (std::string_view schema : kExifSchemas)
                    if (found->second == schema)
                        return true;
                return false;
            }
        return false;
    }

private:
    std::vector<std::map<std::string, std::string, std::less<>>> declared_;
};

struct Attribute {
    std::size_t begin = 0; // the blanks before it, which go with it
    std::size_t end = 0;
    // Both are views into the filtered text; the value is without its quotes.
    std::string_view name;
    std::string_view value;
};

// One start tag, from its "<" to its ">".
struct StartTag {
    std::string_view name;
    std::vector<Attribute> attributes;
    std::size_t end = 0; // after the ">"
    bool empty = false;  // "/>"
};

class Filter {
public:
    explicit Filter(std::string_view text) : text_(text) {}

    std::optional<std::vector<std::uint8_t>> Run()
    {
        std::size_t at = 0;
        // Everything before `at` has already been copied or dropped.
        while (at < text_.size()) {
            const std::size_t open = text_.find('<', at);
            if (open == std::string_view::npos) {
                Keep(at, text_.size());
                break;
            }
            Keep(at, open);
            const std::optional<std::size_t> next = Markup(open);
            if (!next)
                return std::nullopt;
            at = *next;
        }
        if (!open_.empty())
            return std::nullopt;
        return std::vector<std::uint8_t>(out_.begin(), out_.end());
    }

private:
    // Copies text_[begin, end) unless it lies inside a dropped element.
    void Keep(std::size_t begin, std::size_t end)
    {
        if (skipDepth_ == 0)
            out_.append(text_.substr(begin, end - begin));
    }

    // Copies the construct from `open` to past `close`; none when unclosed.
    std::optional<std::size_t> KeepThrough(std::size_t open, std::string_view close)
    {
        const std::size_t found = text_.find(close, open);
        if (found == std::string_view::npos)
            return std::nullopt;
        // Going through Keep drops a comment or CDATA section along with the element around it. A
        // "<" inside such a construct is passed over, not read as a tag.
        Keep(open, found + close.size());
        return found + close.size();
    }

    std::optional<std::size_t> Markup(std::size_t open)
    {
        const std::string_view rest = text_.substr(open);
        if (rest.starts_with("<?"))
            return KeepThrough(open, "?>");
        // These two also begin with "<!", so they must be tested before the refusal below.
        if (rest.starts_with("<!--"))
            return KeepThrough(open, "-->");
        if (rest.starts_with("<![CDATA["))
            return KeepThrough(open, "]]>");
        if (rest.starts_with("<!"))
            return std::nullopt; // a document type, which could declare entities
        if (rest.starts_with("</"))
            return EndTag(open);
        return Element(open);
    }

    std::optional<std::size_t> EndTag(std::size_t open)
    {
        const std::size_t close = text_.find('>', open);
        if (close == std::string_view::npos || open_.empty())
            return std::nullopt;
        // Starts after "</"; blanks before the ">" are not part of the name, so "</rdf:li >"
        // closes "rdf:li".
        std::string_view name = text_.substr(open + 2, close - open - 2);
        while (!name.empty() && IsBlank(name.back()))
            name.remove_suffix(1);
        if (name != open_.back())
            return std::nullopt;
        // Must come before CloseElement, which may end the skipping: the end tag of a dropped
        // element has to go with it.
        Keep(open, close + 1);
        CloseElement();
        return close + 1;
    }

    void CloseElement()
    {
        // Compared before the pop, while the size is still this element's depth. With an element
        // dropped at depth 3, a child closing at 4 changes nothing; its own close at 3 resumes
        // copying.
        if (skipDepth_ == open_.size())
            skipDepth_ = 0;
        open_.pop_back();
        scopes_.Close();
    }

    // Only reads: nothing is copied or opened until the whole tag has proved readable. In <a
    // b="1"/> with the "<" at 0, the attribute runs from 2 (its blank) to 8, and the tag ends at
    // 10.
    std::optional<StartTag> ReadStartTag(std::size_t open) const
    {
        StartTag tag;
        std::size_t at = open + 1;
        const auto name = [&]() {
            const std::size_t begin = at;
            while (at < text_.size() && !EndsName(text_[at]))
                ++at;
            return text_.substr(begin, at - begin);
        };
        const auto skipBlanks = [&]() {
            while (at < text_.size() && IsBlank(text_[at]))
                ++at;
        };
        tag.name = name();
        if (tag.name.empty())
            return std::nullopt;
        for (;;) {
            const std::size_t begin = at;
            skipBlanks();
            if (at >= text_.size())
                return std::nullopt;
            if (text_[at] == '>' || text_.substr(at).starts_with("/>")) {
                tag.empty = text_[at] == '/';
                tag.end = at + (tag.empty ? 2 : 1);
                return tag;
            }
            if (at == begin)
                return std::nullopt; // attributes are separated by blanks
            Attribute attribute;
            attribute.begin = begin;
            attribute.name = name();
            skipBlanks();
            if (attribute.name.empty() || at >= text_.size() || text_[at] != '=')
                return std::nullopt;
            ++at;
            skipBlanks();
            if (at >= text_.size() || (text_[at] != '"' && text_[at] != '\''))
                return std::nullopt;
            // Only the same kind of quote closes the value, so it may hold the other kind, or a
            // ">".
            const std::size_t close = text_.find(text_[at], at + 1);
            if (close == std::string_view::npos)
                return std::nullopt;
            attribute.value = text_.substr(at + 1, close - at - 1);
            if (attribute.value.find('<') != std::string_view::npos)
                return std::nullopt;
            at = close + 1;
            attribute.end = at;
            tag.attributes.push_back(attribute);
        }
    }

    std::optional<std::size_t> Element(std::size_t open)
    {
        const std::optional<StartTag> tag = ReadStartTag(open);
        if (!tag)
            return std::nullopt;
        // Done inside a dropped element too, so that end tags still match and the depth stays
        // right.
        open_.push_back(tag->name);
        scopes_.Open();
        // Declarations hold for the element's own name and attributes.
        for (const Attribute& attribute : tag->attributes) {
            if (attribute.name == "xmlns")
                scopes_.Declare("", attribute.value);
            else if (attribute.name.starts_with("xmlns:"))
                scopes_.Declare(attribute.name.substr(6), attribute.value);
        }
        // Only the outermost GPS element sets the depth. If one nested at 4 replaced a 3, copying
        // would resume at its end, inside the element still being dropped.
        if (skipDepth_ == 0 && scopes_.IsGps(tag->name, false))
            skipDepth_ = open_.size();
        // Copies the tag in pieces around its GPS attributes. If e is bound to an EXIF schema, <d
        // e:GPSx="1" f="2"> keeps 0 to 2 and 13 to 20, giving <d f="2">.
        std::size_t at = open;
        for (const Attribute& attribute : tag->attributes) {
            if (!scopes_.IsGps(attribute.name, true))
                continue;
            Keep(at, attribute.begin);
            at = attribute.end;
        }
        Keep(at, tag->end);
        // No end tag will follow, so the element closes here, after Keep has seen its skip depth.
        if (tag->empty)
            CloseElement();
        return tag->end;
    }

    std::string_view text_;
    std::string out_;
    std::vector<std::string_view> open_; // names of the open elements
    Scopes scopes_;
    std::size_t skipDepth_ = 0; // depth of the element being dropped, 0 when none
};

} // namespace

std::optional<std::vector<std::uint8_t>> XmpWithoutGps(std::span<const std::uint8_t> xmp)
{
    return Filter(std::string_view(reinterpret_cast<const char*>(xmp.data()), xmp.size())).Run();
}

} // namespace imaging
