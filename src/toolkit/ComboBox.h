#pragma once
#include <QString>
#include <QStringList>

#include "toolkit/Control.h"

class QComboBox;

namespace tk {

// An editable drop-down list: its text is its value, typed or picked from
// the items. Typing never completes from the items nor adds to them.
class TComboBox : public TControl {
public:
    TComboBox(TComponent* Owner, TWinControl* Parent, std::string Name);

    // Replaces the items; no item is selected afterwards and the text stays.
    void SetItems(const QStringList& items);
    QStringList Items() const;
    // The item picked last, -1 for none (a typed or set text picks none).
    int ItemIndex() const;
    // Picks the item, whose text becomes the combo box's; an index outside
    // the items picks none and leaves the text.
    void SetItemIndex(int index);

    QString Text() const;
    void SetText(const QString& text);

    TNotifyEvent OnChange;

private:
    QComboBox* combo_;
};

} // namespace tk
