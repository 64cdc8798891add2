/*
 * Lists the places of the machine and finds which one holds a given folder. FolderPlaces gathers
 * the home folder, the pictures folder, the user's name and the mounted volumes, and leaves the
 * choice, naming and order to PlacesOf, which works from its arguments alone. Paths are cleaned as
 * they enter the list, and PlaceHolding cleans its folder too, because the match compares plain
 * text.
 */
#include "toolkit/FolderPlaces.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

namespace tk {

namespace {

const QString kFileSystemRoot = QStringLiteral("/");

// Whether `path` is `folder` itself or lies inside it.
bool Inside(const QString& path, const QString& folder)
{
    // The slash test keeps /a/bc out of /a/b: the character at index 4 is "c". at() stays in
    // range, since a path that starts with the folder without being equal to it is longer. The
    // root needs its own case because it already ends in the slash.
    return path == folder || folder == kFileSystemRoot ||
        (path.startsWith(folder) && path.at(folder.size()) == QLatin1Char('/'));
}

// A mount point right inside `parent` (not deeper).
bool DirectlyIn(const QString& mountPoint, const QString& parent)
{
    // For the parent /mnt, /mnt/usb passes, while /mnt/a/b is too deep and /mnt/ has no name after
    // the slash.
    return mountPoint.startsWith(parent + QLatin1Char('/')) &&
        !mountPoint.mid(parent.size() + 1).contains(QLatin1Char('/')) && mountPoint.size() > parent.size() + 1;
}

QString UserName()
{
    // The account of the process's user id comes first; USER from the environment serves when that
    // id has no entry.
    if (const passwd* entry = ::getpwuid(::getuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return QString::fromLocal8Bit(qgetenv("USER"));
}

} // namespace

std::vector<FolderPlace> PlacesOf(const QString& home, const QString& pictures, const QString& user,
                                  const std::vector<MountedVolume>& mounted)
{
    std::vector<FolderPlace> places;
    const auto add = [&](const QString& name, const QString& path) {
        const QString clean = QDir::cleanPath(path);
        // The first name given to a path wins. If the home folder were "/", the closing file
        // system entry would be dropped.
        for (const FolderPlace& place : places)
            if (place.path == clean)
                return;
        places.push_back({name, clean});
    };
    if (!home.isEmpty())
        add(QStringLiteral("Dossier personnel"), home);
    // The path is cleaned before its name is taken, as fileName() is empty for a path ending in a
    // slash.
    if (!pictures.isEmpty() && QDir::cleanPath(pictures) != QDir::cleanPath(home))
        add(QFileInfo(QDir::cleanPath(pictures)).fileName(), pictures);
    const QStringList parents = {QStringLiteral("/media/") + user, QStringLiteral("/run/media/") + user,
                                 QStringLiteral("/mnt")};
    for (const QString& parent : parents)
        for (const MountedVolume& volume : mounted)
            if (DirectlyIn(QDir::cleanPath(volume.mountPoint), parent))
                add(volume.label.isEmpty() ? QFileInfo(volume.mountPoint).fileName() : volume.label, volume.mountPoint);
    add(QStringLiteral("Système de fichiers"), kFileSystemRoot);
    return places;
}

std::vector<FolderPlace> FolderPlaces()
{
    std::vector<MountedVolume> mounted;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            mounted.push_back({volume.rootPath(), volume.name()});
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // writableLocation may name a folder that does not exist; an empty path makes PlacesOf skip
    // it.
    if (!QFileInfo(pictures).isDir())
        pictures.clear();
    return PlacesOf(QDir::homePath(), pictures, UserName(), mounted);
}

int PlaceHolding(const std::vector<FolderPlace>& places, const QString& folder)
{
    const QString clean = QDir::cleanPath(folder);
    int best = -1;
    // For /home/u/Images/x, the places /, /home/u and /home/u/Images all match, with lengths 1, 7
    // and 14, so the last one is taken.
    for (int i = 0; i < static_cast<int>(places.size()); ++i)
        if (Inside(clean, places[i].path) && (best < 0 || places[i].path.size() > places[best].path.size()))
            best = i;
    return best;
}

} // namespace tk
