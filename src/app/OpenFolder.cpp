/*
 * Turns a path from outside into new text for the folder edit; the drag test makes the same
 * lookup, so it refuses a first path that would end in the error box.
 */
#include "app/OpenFolder.h"

#include <QFile>

#include "system/FolderToOpen.h"
#include "toolkit/DirectoryEdit.h"
#include "toolkit/MessageBox.h"

void OpenFolderFromOutside(tk::TDirectoryEdit& folderEdit, const std::string& path)
{
    const std::optional<std::string> folder = sys::FolderToOpen(path);
    if (!folder) {
        folderEdit.SetText(QString());
        tk::ShowErrorBox(QStringLiteral("Le chemin « %1 » n'existe pas.").arg(QFile::decodeName(path.c_str())));
        return;
    }
    folderEdit.SetText(QFile::decodeName(folder->c_str()));
}

bool CanOpenFromOutside(const std::vector<std::string>& paths)
{
    return !paths.empty() && sys::FolderToOpen(paths.front()).has_value();
}
