/*
 * Keeps the texts in a QListWidget and uses its current row as the selection, with -1 for none.
 */
#include "toolkit/ListBox.h"

#include <QListWidget>

#include "toolkit/WinControl.h"

namespace tk {

TListBox::TListBox(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TControl(Owner, Parent, std::move(Name)), list_(new QListWidget(ParentWidget()))
{
    SetWidget(list_);
}

QStringList TListBox::Items() const
{
    QStringList items;
    for (int i = 0; i < list_->count(); ++i)
        items << list_->item(i)->text();
    return items;
}

void TListBox::SetItems(const QStringList& items)
{
    list_->clear();
    list_->addItems(items);
    list_->setCurrentRow(-1);
}

int TListBox::ItemIndex() const { return list_->currentRow(); }
// With three items, 2 selects the last one, while 3 and -5 both become -1 and clear the selection.
void TListBox::SetItemIndex(int index) { list_->setCurrentRow(index >= 0 && index < list_->count() ? index : -1); }

} // namespace tk
