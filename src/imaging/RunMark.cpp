/*
 * Writes and reads a one-line mark that tells from which source a picture was made and in what
 * state that source was. RunMarkText builds the line and ParseRunMark takes it apart word by word
 * in the same order, so the two must change together. ReadRunMark tells JPEG from PNG by the
 * signature, walks the headers up to the image data for the mark and the real size, and returns
 * the mark only when both sizes agree.
 */
#include "imaging/RunMark.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

#include "imaging/BigEndian.h"

namespace imaging {
namespace {

// Both header walks and the parser look for this exact start, so a mark written under another
// prefix is not found.
constexpr std::string_view kPrefix = "Tavelune run mark 1:";
// Caps what is allocated on the word of a length field in the file; a longer comment or text chunk
// is passed over.
constexpr std::size_t kMaxMarkBytes = 4096;

const char* KindWord(RunMark::Kind kind) { return kind == RunMark::Kind::Thumbnail ? "thumbnail" : "large"; }

// Two digits a byte keep a string with blanks in it a single word of the mark: "a b" becomes
// 612062.
std::string Hex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : bytes) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

std::optional<std::string> FromHex(std::string_view hex)
{
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
        // from_chars stops without an error at a bad second digit, as in "4g"; only the end
        // pointer shows it.
        if (error != std::errc() || end != hex.data() + i + 2)
            return std::nullopt;
        bytes += static_cast<char>(value);
    }
    return bytes;
}

// Reads the words of a mark one after the other, separated by one blank.
class Words {
public:
    explicit Words(std::string_view text) : text_(text) {}

    // A blank at the very front gives an empty word and is consumed; the last word leaves text_
    // empty, which Done looks for.
    std::string_view Next()
    {
        const std::size_t blank = text_.find(' ');
        const std::string_view word = text_.substr(0, blank);
        text_ = blank == std::string_view::npos ? std::string_view() : text_.substr(blank + 1);
        return word;
    }
    bool Keyword(std::string_view expected) { return Next() == expected; }
    template <typename Number>
    bool Read(Number& value)
    {
        const std::string_view word = Next();
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        return !word.empty() && error == std::errc() && end == word.data() + word.size();
    }
    bool Done() const { return text_.empty(); }

private:
    std::string_view text_;
};

// The file's headers, read through one buffer of its first bytes (where a
// picture's headers nearly always all stand) and read again only beyond it.
class HeaderReader {
public:
    explicit HeaderReader(int fd) : fd_(fd)
    {
        // A failed read leaves held_ at 0, and ReadAt then goes to the file for everything.
        const ssize_t n = ::pread(fd, first_.data(), first_.size(), 0);
        held_ = n > 0 ? static_cast<std::size_t>(n) : 0;
    }

    // The bytes at `offset`, all of them or false.
    bool ReadAt(std::uint64_t offset, void* into, std::size_t size) const
    {
        auto* bytes = static_cast<std::uint8_t*>(into);
        // A request may straddle the buffer's end: with 65536 bytes held, 8 bytes at 65530 take 6
        // from here and 2 from the file.
        if (offset < held_) {
            const std::size_t here = std::min<std::uint64_t>(size, held_ - offset);
            std::memcpy(bytes, first_.data() + offset, here);
            bytes += here;
            offset += here;
            size -= here;
        }
        while (size > 0) {
            const ssize_t n = ::pread(fd_, bytes, size, static_cast<off_t>(offset));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            bytes += n;
            offset += static_cast<std::uint64_t>(n);
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

private:
    int fd_;
    std::array<std::uint8_t, 64 * 1024> first_{};
    std::size_t held_ = 0;
};

struct Found {
    std::string text;
    int width = 0;
    int height = 0;
};

// C4, C8 and CC lie in the frame headers' range but mean other things (Huffman tables, a reserved
// code, arithmetic-coding conditioning), so their bytes must not be read as a size.
bool IsFrameHeader(unsigned marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The JPEG's segments up to its first scan: its comments and its frame's size.
bool ReadJpegHeaders(const HeaderReader& file, Found& found)
{
    std::uint64_t at = 2;
    for (;;) {
        std::uint8_t head[4];
        if (!file.ReadAt(at, head, sizeof head) || head[0] != 0xFF)
            return false;
        const unsigned marker = head[1];
        const unsigned length = BigEndian16(head + 2);
        // The length counts its own two bytes, so less than 2 is malformed; the walk ends there
        // with what it has found.
        if (marker == 0xDA || length < 2)
            return true;
        const std::size_t payload = length - 2;
        // The text stays empty until a comment starts with the prefix, so other comments are
        // skipped and the first mark wins.
        if (marker == 0xFE && payload <= kMaxMarkBytes && found.text.empty()) {
            std::string text(payload, '\0');
            if (!file.ReadAt(at + 4, text.data(), payload))
                return false;
            if (text.starts_with(kPrefix))
                found.text = std::move(text);
        } else if (IsFrameHeader(marker) && payload >= 5) {
            std::uint8_t frame[5];
            if (!file.ReadAt(at + 4, frame, sizeof frame))
                return false;
            found.height = static_cast<int>(BigEndian16(frame + 1));
            found.width = static_cast<int>(BigEndian16(frame + 3));
        }
        // Marker plus length: a segment at 2 with length 102 has its payload at 6, and the next
        // one follows at 106.
        at += 2 + length;
    }
}

// The PNG's chunks up to its first image data: its size and the text chunk
// of the mark.
bool ReadPngHeaders(const HeaderReader& file, Found& found)
{
    std::uint64_t at = 8;
    for (;;) {
        std::uint8_t head[8];
        if (!file.ReadAt(at, head, sizeof head))
            return false;
        const std::uint32_t length = BigEndian32(head);
        const std::string_view type(reinterpret_cast<const char*>(head + 4), 4);
        if (type == "IDAT" || type == "IEND")
            return true;
        if (type == "IHDR" && length >= 8) {
            std::uint8_t size[8];
            if (!file.ReadAt(at + 8, size, sizeof size))
                return false;
            found.width = static_cast<int>(BigEndian32(size));
            found.height = static_cast<int>(BigEndian32(size + 4));
        } else if (type == "tEXt" && length <= kMaxMarkBytes && found.text.empty()) {
            std::string chunk(length, '\0');
            if (!file.ReadAt(at + 8, chunk.data(), length))
                return false;
            const std::string_view keyword(kRunMarkPngKeyword, sizeof kRunMarkPngKeyword); // its NUL included
            if (chunk.starts_with(keyword))
                found.text = chunk.substr(keyword.size());
        }
        // Length, type and checksum take 12 bytes around the data; in 64 bits the sum can't wrap
        // for a length near 2^32.
        at += 12 + std::uint64_t(length);
    }
}

} // namespace

std::int64_t ModifiedNsOf(const struct stat& file)
{
    return std::int64_t(file.st_mtim.tv_sec) * 1000000000 + file.st_mtim.tv_nsec;
}

bool MarkNamesFileState(const RunMark& mark, const struct stat& file)
{
    return mark.fromSize == static_cast<std::uint64_t>(file.st_size) && mark.fromModifiedNs == ModifiedNsOf(file);
}

std::string RunMarkText(const RunMark& mark)
{
    return std::string(kPrefix) + " " + KindWord(mark.kind) + " " + std::to_string(mark.width) + " " +
        std::to_string(mark.height) + " from " + Hex(mark.from) + " size " + std::to_string(mark.fromSize) +
        " modified " + std::to_string(mark.fromModifiedNs);
}

std::optional<RunMark> ParseRunMark(std::string_view text)
{
    if (!text.starts_with(kPrefix))
        return std::nullopt;
    Words words(text.substr(kPrefix.size()));
    RunMark mark;
    if (!words.Keyword(""))
        return std::nullopt;
    const std::string_view kind = words.Next();
    if (kind == KindWord(RunMark::Kind::LargeImage))
        mark.kind = RunMark::Kind::LargeImage;
    else if (kind == KindWord(RunMark::Kind::Thumbnail))
        mark.kind = RunMark::Kind::Thumbnail;
    else
        return std::nullopt;
    if (!words.Read(mark.width) || !words.Read(mark.height) || !words.Keyword("from"))
        return std::nullopt;
    const std::optional<std::string> from = FromHex(words.Next());
    // The tests run left to right, so the words are taken in the order they were written.
    if (!from || from->empty() || !words.Keyword("size") || !words.Read(mark.fromSize) || !words.Keyword("modified") ||
        !words.Read(mark.fromModifiedNs) || !words.Done())
        return std::nullopt;
    mark.from = *from;
    return mark;
}

std::optional<RunMark> ReadRunMark(const std::string& path)
{
    // O_NONBLOCK keeps the open from hanging on a FIFO with no writer; the type is checked below
    // on the descriptor, so it is that of the very file being read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    Found found;
    bool read = false;
    struct stat info {};
    std::uint8_t signature[8];
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        const HeaderReader file(fd);
        if (file.ReadAt(0, signature, sizeof signature)) {
            if (signature[0] == 0xFF && signature[1] == 0xD8)
                read = ReadJpegHeaders(file, found);
            else if (std::memcmp(signature, "\x89PNG\r\n\x1a\n", 8) == 0)
                read = ReadPngHeaders(file, found);
        }
    }
    ::close(fd);
    // Headers that break off lose the mark too, even if it was already found.
    if (!read)
        return std::nullopt;
    std::optional<RunMark> mark = ParseRunMark(found.text);
    // A mark copied along into a picture of another size is refused here.
    if (!mark || mark->width != found.width || mark->height != found.height)
        return std::nullopt;
    return mark;
}

} // namespace imaging
