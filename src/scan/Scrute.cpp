#include "scan/Scrute.h"

#include <utility>
#include <vector>

#include "scan/NameOrder.h"
#include "system/FolderListing.h"
#include "system/WildcardMatch.h"
#include "toolkit/TimedPump.h"

// What one scan reads when it starts and keeps to its end, and its pump.
struct TScruteDossier::Walk {
    std::vector<std::string> patterns;
    bool subFolders;
    std::uint64_t stopsClearedAtStart;
    tk::TimedPump pump{TScruteDossier::kPumpIntervalMs};
};

namespace {

// Splits at every ";", keeping empty pieces (they find nothing).
std::vector<std::string> SplitPatterns(const std::string& list)
{
    std::vector<std::string> patterns;
    std::size_t start = 0;
    for (;;) {
        const std::size_t semicolon = list.find(';', start);
        patterns.push_back(list.substr(start, semicolon - start));
        if (semicolon == std::string::npos)
            return patterns;
        start = semicolon + 1;
    }
}

void RemoveOneTrailingSlash(std::string& folder)
{
    if (!folder.empty() && folder.back() == '/')
        folder.pop_back();
}

// What the walk needs of one folder, from a single read of it: for each
// pattern, the entries whose names it matches (of any kind: only files are
// reported, but the scan may pump before each), and the sub-folders, each
// list in name order.
struct FolderContents {
    std::vector<std::vector<sys::FolderEntry>> byPattern;
    std::vector<sys::FolderEntry> subFolders;
};

FolderContents ReadFolder(const std::string& folder, const std::vector<std::string>& patterns)
{
    FolderContents contents;
    contents.byPattern.resize(patterns.size());
    for (sys::FolderEntry& entry : sys::ListWholeFolder(folder + "/")) {
        for (std::size_t p = 0; p < patterns.size(); ++p)
            if (sys::WildcardMatch(patterns[p], entry.name))
                contents.byPattern[p].push_back(entry);
        if (entry.kind == sys::EntryKind::Folder)
            contents.subFolders.push_back(std::move(entry));
    }
    for (std::vector<sys::FolderEntry>& matches : contents.byPattern)
        SortByName(matches);
    SortByName(contents.subFolders);
    return contents;
}

} // namespace

TScruteDossier::TScruteDossier(tk::TComponent* Owner, std::string Name) : tk::TComponent(Owner, std::move(Name)) {}

std::string TScruteDossier::CurrentFileName() const
{
    const std::size_t slash = CurrentFile.rfind('/');
    return slash == std::string::npos ? CurrentFile : CurrentFile.substr(slash + 1);
}

std::string TScruteDossier::CurrentFileFolder() const
{
    const std::size_t slash = CurrentFile.rfind('/');
    return slash == std::string::npos ? std::string() : CurrentFile.substr(0, slash + 1);
}

void TScruteDossier::Execute()
{
    if (OnExecute)
        OnExecute(this);
    // Clearing the flag must not revive the scans it was meant to end.
    if (StopRequested)
        ++stopsCleared_;
    StopRequested = false;
    CurrentFile.clear();
    Walk walk{SplitPatterns(Filtre), SousDossier, stopsCleared_};
    ScanFolder(walk, 0, Dossier);
    if (OnFinExecute)
        OnFinExecute(this);
}

bool TScruteDossier::Stopped(const Walk& walk) const
{
    return StopRequested || stopsCleared_ != walk.stopsClearedAtStart;
}

void TScruteDossier::ScanFolder(Walk& walk, int level, std::string folder)
{
    if (MaxPenetration >= 0 && level > MaxPenetration)
        return;
    RemoveOneTrailingSlash(folder);
    const FolderContents contents = ReadFolder(folder, walk.patterns);
    for (const std::vector<sys::FolderEntry>& matches : contents.byPattern)
        if (!ReportFiles(walk, folder, matches))
            return;

    for (const sys::FolderEntry& entry : contents.subFolders) {
        if (Stopped(walk))
            return;
        const std::string path = folder + "/" + entry.name;
        if (OnDossier)
            OnDossier(this, path);
        if (walk.subFolders && !Stopped(walk))
            ScanFolder(walk, level + 1, path);
        walk.pump.PumpIfDue();
    }
}

bool TScruteDossier::ReportFiles(Walk& walk, const std::string& folder, const std::vector<sys::FolderEntry>& matches)
{
    for (const sys::FolderEntry& entry : matches) {
        if (Stopped(walk))
            return false;
        walk.pump.PumpIfDue();
        if (!Stopped(walk) && entry.kind == sys::EntryKind::File && OnFichier) {
            CurrentFile = folder + "/" + entry.name;
            OnFichier(this, CurrentFile);
        }
    }
    return true;
}
