#pragma once
#include <vector>

#include <QString>

namespace tk {

// A place the folder chooser offers beside its tree, as a file manager
// names it.
struct FolderPlace {
    QString name;
    QString path;
    bool operator==(const FolderPlace&) const = default;
};

// A mounted file system: where, and its label (empty when it has none).
struct MountedVolume {
    QString mountPoint;
    QString label;
};

// The places of a machine, in this order: the home folder ("Dossier
// personnel"), the Pictures folder when it is another existing folder (by
// its own name), every volume mounted right under /media/USER,
// /run/media/USER or /mnt (by its label, else by its mount point's name),
// then the whole file system ("Système de fichiers", /). Each folder once.
std::vector<FolderPlace> PlacesOf(const QString& home, const QString& pictures, const QString& user,
                                  const std::vector<MountedVolume>& mounted);

// The places of this machine and this user, as they are now.
std::vector<FolderPlace> FolderPlaces();

// The place a folder lies in: the one with the longest path leading to it
// (the file system's root at worst); -1 when there is none.
int PlaceHolding(const std::vector<FolderPlace>& places, const QString& folder);

} // namespace tk
