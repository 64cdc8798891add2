#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "system/FolderListing.h"
#include "toolkit/Component.h"

// A scanner event: the scanner and the full path of a file or folder.
using TScruteEvent = std::function<void(tk::TComponent* Sender, std::string Nom)>;

// Walks a folder, and if asked its sub-folders down to a depth limit, and
// reports every file whose name matches one of a list of patterns and every
// sub-folder it meets. It runs on the user-interface thread and pumps
// pending messages as it goes, so any handler may run in the middle of a
// scan: set StopRequested, or even start another scan.
//
// Pumping: between two entries (before a file is reported, after a
// sub-folder's subtree), once before the first, then whenever
// kPumpIntervalMs have passed since the last pump began. A handler that
// takes that long is followed by a pump before the next entry.
//
// Order: depth first, pre-order. A folder's own files come first, grouped by
// pattern in the order of Filtre (a file matching two patterns is reported
// twice), then each sub-folder, announced by OnDossier and followed at once
// by its whole subtree. Within a pattern's files and among the sub-folders,
// names go in the order a file manager shows them (see NameOrder.h).
// Symbolic links to folders are neither reported nor walked; links to files
// are files.
//
// Each folder is read once, as it is entered, for every pattern and its
// sub-folders alike: entries that handlers add to or remove from a folder
// while it is being reported show in the next scan.
class TScruteDossier : public tk::TComponent {
public:
    static constexpr int kPumpIntervalMs = 5;

    explicit TScruteDossier(tk::TComponent* Owner, std::string Name = {});

    // Root folder of the scan; one trailing "/" is ignored.
    std::string Dossier = "/";
    // File-name patterns separated by ";", searched in the order given.
    std::string Filtre = "*.*";
    // Descend into sub-folders.
    bool SousDossier = true;
    // Deepest level whose contents are listed (the root is level 0);
    // negative means no limit. Read each time a folder is entered.
    std::int32_t MaxPenetration = 10000;

    TScruteEvent OnFichier;        // each matching file
    TScruteEvent OnDossier;        // each sub-folder met, entered or not
    tk::TNotifyEvent OnExecute;    // a scan begins
    tk::TNotifyEvent OnFinExecute; // a scan has ended, completely or on request

    // Set by the owner to end every scan running at that moment; cleared
    // when a scan begins.
    bool StopRequested = false;
    // The file being reported: set just before each OnFichier, emptied when
    // a scan begins, kept after it.
    std::string CurrentFile;

    // CurrentFile after its last "/": the name with its extension.
    std::string CurrentFileName() const;
    // CurrentFile up to and including its last "/".
    std::string CurrentFileFolder() const;

    // Runs one complete scan: OnExecute, the reports in walk order,
    // OnFinExecute (also after a stop). Dossier, Filtre and SousDossier are
    // read once when it starts.
    void Execute();

private:
    struct Walk;

    void ScanFolder(Walk& walk, int level, std::string folder);
    // Reports the files among a pattern's matches; false once stopped.
    bool ReportFiles(Walk& walk, const std::string& folder, const std::vector<sys::FolderEntry>& matches);
    bool Stopped(const Walk& walk) const;

    // How many times a scan has begun while a stop was requested. A scan
    // that began before the latest such start was running when that request
    // was made, so it stays stopped though the flag has been cleared since.
    std::uint64_t stopsCleared_ = 0;
};
