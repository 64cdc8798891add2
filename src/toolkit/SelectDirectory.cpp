#include "toolkit/SelectDirectory.h"

#include <QApplication>

#include "toolkit/Application.h"
#include "toolkit/DirectoryDialog.h"

namespace tk {

TSelectDirectory::TSelectDirectory(TComponent* Owner, std::string Name) : TComponent(Owner, std::move(Name)) {}

bool TSelectDirectory::Execute()
{
    // Once the program is ending nothing waits for the user any more.
    if (Application() && Application()->Terminated())
        return false;
    DirectoryDialog dialog(QApplication::activeWindow(), Title, InitialDir, AllowCreate);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Directory = dialog.Chosen();
    return true;
}

} // namespace tk
