#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace imaging {

// What a batch run writes into every picture it makes (a JPEG comment, a
// PNG text chunk), so that a later run knows its own work: which pass made
// the picture, from which file (its name in its folder, its size and its
// modification time when it was read) and at which size the picture was
// written. A picture edited since by another program no longer has that
// size, or no longer has the mark.
struct RunMark {
    enum class Kind { LargeImage, Thumbnail };
    Kind kind = Kind::LargeImage;
    std::string from; // bytes, as the file system holds the name
    std::uint64_t fromSize = 0;
    std::int64_t fromModifiedNs = 0;
    int width = 0;
    int height = 0;
    bool operator==(const RunMark&) const = default;
};

// The file as it stands: its size and modification time are the ones a mark
// of a picture made from it records.
bool MarkNamesFileState(const RunMark& mark, const struct stat& file);
// A file's modification time as a mark records it, in nanoseconds.
std::int64_t ModifiedNsOf(const struct stat& file);

// The keyword of the PNG text chunk that holds the mark.
inline constexpr char kRunMarkPngKeyword[] = "Tavelune";

// The mark as the one line of printable ASCII that is written.
std::string RunMarkText(const RunMark& mark);
// The mark such a line holds; nothing when it holds none.
std::optional<RunMark> ParseRunMark(std::string_view text);

// The mark of the picture file at `path`, read from its headers only (a
// few small reads, whatever the size of the picture); nothing when it has
// none, when the mark's size is not the picture's, or when the file is no
// regular JPEG or PNG file.
std::optional<RunMark> ReadRunMark(const std::string& path);

} // namespace imaging
