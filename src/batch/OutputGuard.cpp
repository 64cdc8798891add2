/*
 * Decides row by row whether an output may be written, comparing both paths as written and the
 * file ids of FileIdOf. The sources are recorded at construction. Refusal records nothing, so
 * Written must follow each write, once the file exists, for later rows to be refused it.
 */
#include "batch/OutputGuard.h"

#include "system/NameTaken.h"
#include "system/PathParts.h"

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
        return "une autre image de ce traitement vient d'écrire « " + sys::NameOf(output) + " »";
    const bool isOwn = output == ownPaths_[row] || (id && sourceIds_.contains({*id, row}));
    if (isOwn)
        return replacesOnlyOwn ? std::string() : "le résultat remplacerait l'image elle-même";
    if (sourcePaths_.contains(output) || (id && OtherSource(*id, row)))
        return "le résultat remplacerait « " + sys::NameOf(output) + " », une autre image de la liste";
    if (replacesOnlyOwn && sys::NameTakenForNewFile(output))
        return "« " + sys::NameOf(output) + " » existe déjà et n'est pas remplacé";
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
    // Only the file id is forgotten: the path stays in sourcePaths_ and remains refused to other
    // rows.
    if (id)
        sourceIds_.erase({*id, row});
}

bool TOutputGuard::OtherSource(const TFileId& id, std::size_t row) const
{
    // Pairs sort by file, then by row, so this starts at the file's first row. With rows 2 and 5
    // on one file, row 2 skips itself and finds 5.
    for (auto it = sourceIds_.lower_bound({id, 0}); it != sourceIds_.end() && it->first == id; ++it)
        if (it->second != row)
            return true;
    return false;
}
