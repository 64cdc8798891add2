#pragma once
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "batch/FileId.h"

// Keeps one pass from writing over a file it must not replace: an image
// that another row of the list reads, a file that an earlier row of the
// same pass wrote (rows a.jpeg and a.tga lead to the same a.jpg), and, in
// pass 1, any file at all but the row's own source, which is rewritten in
// place. Paths are compared as written and, for files that exist, as the
// file system resolves them (letter case, links).
class TOutputGuard {
public:
    // The path each row reads, by row.
    explicit TOutputGuard(const std::vector<std::string>& sources);

    // Why the row may not write output; empty when it may. With
    // replacesOnlyOwn (pass 1), an existing file other than the row's own
    // source is refused.
    std::string Refusal(std::size_t row, const std::string& output, bool replacesOnlyOwn) const;
    // The row's output is written: no later row of the pass may write there.
    void Written(const std::string& output);
    // The row's source is gone: its file number may now name a new file.
    void SourceRemoved(std::size_t row, const std::optional<TFileId>& id);

private:
    bool OtherSource(const TFileId& id, std::size_t row) const;

    std::vector<std::string> ownPaths_;
    std::unordered_set<std::string> sourcePaths_;
    std::set<std::pair<TFileId, std::size_t>> sourceIds_;
    std::unordered_set<std::string> writtenPaths_;
    std::set<TFileId> writtenIds_;
};
