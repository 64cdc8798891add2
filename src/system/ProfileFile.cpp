#include "system/ProfileFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "system/AsciiCase.h"
#include "system/Descriptor.h"
#include "system/PathParts.h"
#include "system/ReplaceFile.h"
#include "system/Windows1252.h"

namespace sys {

namespace {

// Far beyond any settings file; a bigger one is refused rather than read.
constexpr off_t kMaxFileSize = 16 * 1024 * 1024;

struct Line {
    std::string text;
    std::string ending; // "\r\n", "\n", or empty for a last line without one
};

[[noreturn]] void FailToRead(const std::string& path, const std::string& reason)
{
    throw std::runtime_error("Impossible de lire " + path + " : " + reason);
}

// The whole file; nothing when it does not exist. Refuses what is not a
// regular file, without waiting on a FIFO.
std::optional<std::string> ReadWholeFile(const std::string& path)
{
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    const int fd = file.fd();
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        FailToRead(path, std::strerror(errno));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        FailToRead(path, std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        FailToRead(path, "ce n'est pas un fichier ordinaire");
    if (st.st_size > kMaxFileSize)
        FailToRead(path, "fichier trop grand");
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            FailToRead(path, std::strerror(errno));
        if (n == 0)
            return bytes;
        bytes.append(buffer, std::size_t(n));
        if (bytes.size() > std::size_t(kMaxFileSize))
            FailToRead(path, "fichier trop grand");
    }
}

std::vector<Line> Load(const std::string& path)
{
    std::vector<Line> result;
    const std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes)
        return result;
    std::size_t start = 0;
    while (start < bytes->size()) {
        const std::size_t lf = bytes->find('\n', start);
        const std::size_t end = lf == std::string::npos ? bytes->size() : lf;
        Line line{bytes->substr(start, end - start), lf == std::string::npos ? "" : "\n"};
        if (!line.text.empty() && line.text.back() == '\r' && !line.ending.empty()) {
            line.text.pop_back();
            line.ending = "\r\n";
        }
        result.push_back(std::move(line));
        start = end + 1;
    }
    return result;
}

std::string Join(const std::vector<Line>& lines)
{
    std::string out;
    for (const Line& line : lines)
        out += line.text + line.ending;
    return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// The section a header line opens.
std::optional<std::string> SectionOf(const Line& line)
{
    const std::string text = Trim(line.text);
    if (text.empty() || text.front() != '[')
        return std::nullopt;
    const std::size_t close = text.find(']');
    return Trim(text.substr(1, close == std::string::npos ? std::string::npos : close - 1));
}

bool IsComment(const Line& line)
{
    const std::string text = Trim(line.text);
    return !text.empty() && text.front() == ';';
}

// The key of a "Key=Value" line.
std::optional<std::string> KeyOf(const Line& line)
{
    if (IsComment(line) || SectionOf(line))
        return std::nullopt;
    const std::size_t equals = line.text.find('=');
    if (equals == std::string::npos)
        return std::nullopt;
    return Trim(line.text.substr(0, equals));
}

// Index of the first header of the section, or lines.size().
std::size_t FindSection(const std::vector<Line>& lines, const std::string& section)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (const auto name = SectionOf(lines[i]); name && SameIgnoringAsciiCase(*name, section))
            return i;
    return lines.size();
}

// Index of the next header after `header`, or lines.size().
std::size_t SectionEnd(const std::vector<Line>& lines, std::size_t header)
{
    std::size_t i = header + 1;
    while (i < lines.size() && !SectionOf(lines[i]))
        ++i;
    return i;
}

std::optional<std::size_t> FindKey(const std::vector<Line>& lines, std::size_t header, const std::string& key)
{
    const std::size_t end = SectionEnd(lines, header);
    for (std::size_t i = header + 1; i < end; ++i)
        if (const auto name = KeyOf(lines[i]); name && SameIgnoringAsciiCase(*name, key))
            return i;
    return std::nullopt;
}

std::string ValueText(const Line& line)
{
    std::string value = Trim(line.text.substr(line.text.find('=') + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (!IsValidUtf8(value))
        value = Windows1252ToUtf8(value);
    // Cut after MaxValueLength characters, not bytes.
    std::size_t characters = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if ((static_cast<unsigned char>(value[i]) & 0xC0) == 0x80)
            continue;
        if (++characters > ProfileFile::MaxValueLength) {
            value.resize(i);
            break;
        }
    }
    return value;
}

bool BreaksLine(const std::string& text) { return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos; }

void CheckNames(const std::string& section, const std::string* key)
{
    if (Trim(section).empty() || BreaksLine(section) || section.find(']') != std::string::npos)
        throw std::invalid_argument("Nom de section impossible : " + section);
    if (!key)
        return;
    const std::string trimmed = Trim(*key);
    if (trimmed.empty() || BreaksLine(*key) || key->find('=') != std::string::npos || trimmed.front() == '[' ||
        trimmed.front() == ';')
        throw std::invalid_argument("Nom de clé impossible : " + *key);
}

// Gives the line before a new one its line end, if it had none.
void EndLineBefore(std::vector<Line>& lines, std::size_t position)
{
    if (position > 0 && lines[position - 1].ending.empty())
        lines[position - 1].ending = "\r\n";
}

// The value as the line holds it: in double quotes when reading would
// otherwise drop its outer blanks or a pair of quotes around it, so that it
// reads back as it was written.
std::string Protected(const std::string& value)
{
    if (value.empty())
        return value;
    const bool outerBlank = IsBlank(value.front()) || IsBlank(value.back());
    const bool quoted =
        value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
    return outerBlank || quoted ? '"' + value + '"' : value;
}

void CheckWrite(const std::string& section, const std::string& key, const std::string& value)
{
    CheckNames(section, &key);
    if (BreaksLine(value))
        throw std::invalid_argument("Valeur sur plusieurs lignes pour " + key);
}

// The write of one key into the lines (see WriteString), once checked.
void SetKey(std::vector<Line>& lines, const std::string& section, const std::string& key, const std::string& value)
{
    const std::size_t header = FindSection(lines, section);
    if (header == lines.size()) {
        // A new section, set off from the previous one by a blank line.
        EndLineBefore(lines, lines.size());
        if (!lines.empty() && !Trim(lines.back().text).empty())
            lines.push_back({"", "\r\n"});
        lines.push_back({"[" + section + "]", "\r\n"});
        lines.push_back({key + "=" + Protected(value), "\r\n"});
    } else if (const auto existing = FindKey(lines, header, key)) {
        // The key keeps its own spelling and the blanks before "=".
        Line& line = lines[*existing];
        line.text = line.text.substr(0, line.text.find('=') + 1) + Protected(value);
    } else {
        // After the section's last line that is not blank.
        std::size_t position = SectionEnd(lines, header);
        while (position > header + 1 && Trim(lines[position - 1].text).empty())
            --position;
        EndLineBefore(lines, position);
        lines.insert(lines.begin() + std::ptrdiff_t(position), Line{key + "=" + Protected(value), "\r\n"});
    }
}

// Removes the first header of the section, its keys and blank lines; tells
// whether there was one.
bool RemoveSection(std::vector<Line>& lines, const std::string& section)
{
    const std::size_t header = FindSection(lines, section);
    if (header == lines.size())
        return false;
    std::vector<Line> kept(lines.begin(), lines.begin() + std::ptrdiff_t(header));
    const std::size_t end = SectionEnd(lines, header);
    // Its comments stay; its blank lines go with it, so that a section
    // replaced again and again leaves no trail of them.
    for (std::size_t i = header + 1; i < end; ++i)
        if (IsComment(lines[i]))
            kept.push_back(lines[i]);
    kept.insert(kept.end(), lines.begin() + std::ptrdiff_t(end), lines.end());
    lines = std::move(kept);
    return true;
}

// Holds the settings file's folder locked from the read of a change to the
// rename of the new file, so that two programs saving at once each change
// the file the other left, and no change is lost. Without a folder to lock,
// the write goes on alone (and fails there if the folder is missing).
class ChangeLock {
public:
    explicit ChangeLock(const std::string& path)
        : folder_(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (folder_.fd() >= 0)
            while (::flock(folder_.fd(), LOCK_EX) != 0 && errno == EINTR) {}
    }

private:
    Descriptor folder_; // closing it releases the lock
};

bool IsDigitOf(char c, int base)
{
    if (c >= '0' && c <= '9')
        return true;
    return base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

} // namespace

std::optional<int> ProfileInteger(const std::string& text)
{
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        ++i;
    int base = 10;
    if (text.compare(i, 1, "$") == 0) {
        base = 16;
        i += 1;
    } else if (text.compare(i, 2, "0x") == 0 || text.compare(i, 2, "0X") == 0) {
        base = 16;
        i += 2;
    }
    if (i == text.size())
        return std::nullopt;
    long long magnitude = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (!IsDigitOf(c, base))
            return std::nullopt;
        const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        magnitude = magnitude * base + digit;
        if (magnitude > 2147483648LL)
            return std::nullopt;
    }
    const long long value = negative ? -magnitude : magnitude;
    if (value > 2147483647LL)
        return std::nullopt;
    return int(value);
}

std::optional<std::string> ProfileFile::ReadString(const std::string& section, const std::string& key) const
{
    const std::vector<Line> lines = Load(path_);
    const std::size_t header = FindSection(lines, section);
    if (header == lines.size())
        return std::nullopt;
    const auto line = FindKey(lines, header, key);
    if (!line)
        return std::nullopt;
    return ValueText(lines[*line]);
}

void ProfileFile::WriteString(const std::string& section, const std::string& key, const std::string& value) const
{
    ProfileChanges changes(path_);
    changes.WriteString(section, key, value);
    changes.Commit();
}

ProfileKeys ProfileFile::ReadSection(const std::string& section) const
{
    const std::vector<Line> lines = Load(path_);
    ProfileKeys keys;
    const std::size_t header = FindSection(lines, section);
    if (header == lines.size())
        return keys;
    const std::size_t end = SectionEnd(lines, header);
    for (std::size_t i = header + 1; i < end; ++i)
        if (const auto key = KeyOf(lines[i]))
            keys.emplace_back(*key, ValueText(lines[i]));
    return keys;
}

void ProfileFile::EraseSection(const std::string& section) const
{
    ProfileChanges changes(path_);
    changes.EraseSection(section);
    changes.Commit();
}

void ProfileFile::ReplaceSection(const std::string& section, const ProfileKeys& keys) const
{
    ProfileChanges changes(path_);
    changes.ReplaceSection(section, keys);
    changes.Commit();
}

void ProfileChanges::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    CheckWrite(section, key, value);
    changes_.push_back({section, key, value});
}

void ProfileChanges::EraseSection(const std::string& section)
{
    CheckNames(section, nullptr);
    changes_.push_back({section, std::nullopt, {}});
}

void ProfileChanges::ReplaceSection(const std::string& section, const ProfileKeys& keys)
{
    CheckNames(section, nullptr);
    for (const auto& [key, value] : keys)
        CheckWrite(section, key, value);
    changes_.push_back({section, std::nullopt, {}});
    for (const auto& [key, value] : keys)
        changes_.push_back({section, key, value});
}

void ProfileChanges::Commit()
{
    if (changes_.empty())
        return;
    const ChangeLock lock(path_);
    std::vector<Line> lines = Load(path_);
    bool changed = false;
    for (const Change& change : changes_) {
        if (change.key) {
            SetKey(lines, change.section, *change.key, change.value);
            changed = true;
        } else {
            changed = RemoveSection(lines, change.section) || changed;
        }
    }
    if (changed)
        ReplaceFile(path_, Join(lines));
    changes_.clear();
}

} // namespace sys
