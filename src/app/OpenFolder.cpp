#include "app/OpenFolder.h"

#include <QFile>

#include "app/FenMain.h"
#include "system/FolderToOpen.h"
#include "toolkit/MessageBox.h"

void OpenFolderFromOutside(TFMain& form, const std::string& path)
{
    const std::optional<std::string> folder = sys::FolderToOpen(path);
    if (!folder) {
        form.JvDirectoryEdit1->SetText(QString());
        tk::ShowErrorBox(QStringLiteral("Le chemin « %1 » n'existe pas.").arg(QFile::decodeName(path.c_str())));
        return;
    }
    form.JvDirectoryEdit1->SetText(QFile::decodeName(folder->c_str()));
}

bool CanOpenFromOutside(const std::vector<std::string>& paths)
{
    return !paths.empty() && sys::FolderToOpen(paths.front()).has_value();
}
