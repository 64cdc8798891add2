#include "batch/OutputGuard.h"

#include <sys/stat.h>

std::optional<TFileId> FileIdOf(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return TFileId{info.st_dev, info.st_ino};
}

namespace {

bool Exists(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// The name a reason gives for a file: the last component of its path.
std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

} // namespace

TOutputGuard::TOutputGuard(const std::vector<std::string>& sources) : ownPaths_(sources)
{
    for (std::size_t row = 0; row < sources.size(); ++row) {
        sourcePaths_.insert(sources[row]);
        if (const auto id = FileIdOf(sources[row]))
            sourceIds_.insert({*id, row});
    }
}

std::string TOutputGuard::Refusal(std::size_t row, const std::string& output, bool replacesOnlyOwn) const
{
    const std::optional<TFileId> id = FileIdOf(output);
    // First: a file this pass wrote is never written again, even where it
    // is also the row's own source under another name (a.jpg and A.JPG on
    // a file system that disregards letter case).
    if (writtenPaths_.contains(output) || (id && writtenIds_.contains(*id)))
        return "une autre image de ce traitement vient d'écrire « " + NameOf(output) + " »";
    const bool isOwn = output == ownPaths_[row] || (id && sourceIds_.contains({*id, row}));
    if (isOwn)
        return replacesOnlyOwn ? std::string() : "le résultat remplacerait l'image elle-même";
    if (sourcePaths_.contains(output) || (id && OtherSource(*id, row)))
        return "le résultat remplacerait « " + NameOf(output) + " », une autre image de la liste";
    if (replacesOnlyOwn && Exists(output))
        return "« " + NameOf(output) + " » existe déjà et n'est pas remplacé";
    return {};
}

void TOutputGuard::Written(const std::string& output)
{
    writtenPaths_.insert(output);
    if (const auto id = FileIdOf(output))
        writtenIds_.insert(*id);
}

void TOutputGuard::SourceRemoved(std::size_t row, const std::optional<TFileId>& id)
{
    if (id)
        sourceIds_.erase({*id, row});
}

bool TOutputGuard::OtherSource(const TFileId& id, std::size_t row) const
{
    for (auto it = sourceIds_.lower_bound({id, 0}); it != sourceIds_.end() && it->first == id; ++it)
        if (it->second != row)
            return true;
    return false;
}
