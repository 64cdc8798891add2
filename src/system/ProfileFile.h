#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sys {

// An integer as settings files hold it: an optional sign, then decimal
// digits, or hexadecimal digits after "$", "0x" or "0X". Anything else,
// the empty text and numbers outside the int range give nothing.
std::optional<int> ProfileInteger(const std::string& text);

using ProfileKeys = std::vector<std::pair<std::string, std::string>>;

// A settings file in the profile-file format: "[Section]" lines, each
// followed by "Key=Value" lines. Every call works on the file as it is on
// disk at that moment, so nothing is held open between calls.
//
// Reading: section and key names are compared without regard to ASCII
// case; a value is the text after the first "=", without the blanks (space,
// tab) around it and without one enclosing pair of single or double
// quotes; a value that is not valid UTF-8 is read as Windows-1252; at most
// MaxValueLength characters come back. An absent file, section or key
// reads as missing. Lines end in CR LF or LF alone; lines starting with ";"
// are comments.
//
// Writing changes the lines it must and nothing else in the file (comments,
// blank lines, unknown sections and keys, their order, the line ends of
// untouched lines); new lines end in CR LF. A value with blanks at either
// end, or in a pair of quotes, is written in double quotes, so that every
// UTF-8 value of at most MaxValueLength characters reads back unchanged. The file is replaced whole
// (see ReplaceFile), or left as it was when that fails; changes by two
// programs at once follow one another (the folder is locked meanwhile). Write errors and a
// file that cannot be read throw std::runtime_error; names or values that
// would break the file's lines throw std::invalid_argument.
class ProfileFile {
public:
    static constexpr std::size_t MaxValueLength = 2047;

    explicit ProfileFile(std::string path) : path_(std::move(path)) {}

    const std::string& Path() const { return path_; }

    std::optional<std::string> ReadString(const std::string& section, const std::string& key) const;
    // Every key of the section with its value, in the file's order.
    ProfileKeys ReadSection(const std::string& section) const;
    // Replaces the value of the key where it stands, or adds the key at the
    // end of its section, or adds the section at the end of the file,
    // creating the file when needed.
    void WriteString(const std::string& section, const std::string& key, const std::string& value) const;
    // Removes the section's header, its keys and its blank lines; its
    // comments stay. An absent section leaves the file untouched.
    void EraseSection(const std::string& section) const;
    // Erases the section, then writes each key in order, which adds the
    // section anew at the end of the file: in one replacement of the file.
    void ReplaceSection(const std::string& section, const ProfileKeys& keys) const;

private:
    std::string path_;
};

// Changes to a settings file, kept until Commit makes them all in one
// replacement of the file: as many keys as a save writes cost one new file
// flushed to disk, not one each. Each change is what the ProfileFile
// operation of its name does.
class ProfileChanges {
public:
    explicit ProfileChanges(std::string path) : path_(std::move(path)) {}

    // A name or value that would break the file's lines throws
    // std::invalid_argument at once, and that change is not kept.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void EraseSection(const std::string& section);
    void ReplaceSection(const std::string& section, const ProfileKeys& keys);

    // Makes every change kept, in order, on the file as it is then, and
    // replaces it once (not at all when nothing changes it); the changes
    // are gone afterwards. Throws std::runtime_error as ProfileFile's writes
    // do, the file then left as it was.
    void Commit();

private:
    struct Change {
        std::string section;
        std::optional<std::string> key; // none: the section is erased
        std::string value;
    };

    std::string path_;
    std::vector<Change> changes_;
};

} // namespace sys
