#pragma once
#include <QString>

#include "toolkit/Component.h"

namespace tk {

// Asks the user for a folder in a dialog of its own: a list of roots, the
// folder tree under the chosen root and a field where a folder can be typed
// (a full path, or a name inside the folder selected in the tree). With
// AllowCreate, a typed folder that does not exist is created, missing
// parents included, once the user says yes; saying no keeps the dialog open.
class TSelectDirectory : public TComponent {
public:
    explicit TSelectDirectory(TComponent* Owner, std::string Name = {});

    QString Title;
    // The folder selected when the dialog opens; empty: none.
    QString InitialDir;
    bool AllowCreate = false;
    // The folder chosen by the last confirmed Execute.
    QString Directory;

    // Shows the dialog and waits; true when the user confirmed a folder.
    bool Execute();
};

} // namespace tk
