#pragma once
#include <QStringList>

#include "toolkit/Control.h"

class QListWidget;

namespace tk {

// A list of texts, one of which may be selected.
class TListBox : public TControl {
public:
    TListBox(TComponent* Owner, TWinControl* Parent, std::string Name);

    QStringList Items() const;
    // Replaces the items; none is selected afterwards.
    void SetItems(const QStringList& items);
    // The selected item's index, -1 when none.
    int ItemIndex() const;
    // An index outside the items selects none.
    void SetItemIndex(int index);

private:
    QListWidget* list_;
};

} // namespace tk
