#include "scan/Scrute.h"

#include <utility>
#include <vector>

#include "scan/NameOrder.h"
#include "system/FolderListing.h"
#include "toolkit/Application.h"

// What one scan reads when it starts and keeps to its end.
struct TScruteDossier::Walk {
    std::vector<std::string> patterns;
    bool subFolders;
    std::uint64_t stopsClearedAtStart;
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

void PumpMessages() { tk::Application()->ProcessMessages(); }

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
    const Walk walk{SplitPatterns(Filtre), SousDossier, stopsCleared_};
    ScanFolder(walk, 0, Dossier);
    if (OnFinExecute)
        OnFinExecute(this);
}

bool TScruteDossier::Stopped(const Walk& walk) const
{
    return StopRequested || stopsCleared_ != walk.stopsClearedAtStart;
}

void TScruteDossier::ScanFolder(const Walk& walk, int level, std::string folder)
{
    if (MaxPenetration >= 0 && level > MaxPenetration)
        return;
    RemoveOneTrailingSlash(folder);
    ScanFiles(walk, folder);

    // Only the sub-folders are needed while the subtrees below are walked.
    std::vector<sys::FolderEntry> entries = sys::ListFolder(folder + "/*.*");
    std::erase_if(entries, [](const sys::FolderEntry& e) { return e.kind != sys::EntryKind::Folder; });
    SortByName(entries);
    for (const sys::FolderEntry& entry : entries) {
        if (Stopped(walk))
            return;
        const std::string path = folder + "/" + entry.name;
        if (OnDossier)
            OnDossier(this, path);
        if (walk.subFolders && !Stopped(walk))
            ScanFolder(walk, level + 1, path);
        PumpMessages();
    }
}

void TScruteDossier::ScanFiles(const Walk& walk, std::string folder)
{
    RemoveOneTrailingSlash(folder);
    for (const std::string& pattern : walk.patterns) {
        std::vector<sys::FolderEntry> entries = sys::ListFolder(folder + "/" + pattern);
        SortByName(entries);
        for (const sys::FolderEntry& entry : entries) {
            if (Stopped(walk))
                return;
            PumpMessages();
            if (!Stopped(walk) && entry.kind == sys::EntryKind::File && OnFichier) {
                CurrentFile = folder + "/" + entry.name;
                OnFichier(this, CurrentFile);
            }
        }
    }
}
