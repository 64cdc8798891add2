/*
 * Wraps an editable QComboBox whose edit text is the value, and passes changes of that text, typed
 * or made by program, to OnChange through Dispatch.
 */
#include "toolkit/ComboBox.h"

#include <QComboBox>
#include <QLineEdit>

#include "toolkit/Dispatch.h"
#include "toolkit/WinControl.h"

namespace tk {

TComboBox::TComboBox(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TControl(Owner, Parent, std::move(Name)), combo_(new QComboBox(ParentWidget()))
{
    combo_->setEditable(true);
    combo_->setInsertPolicy(QComboBox::NoInsert);
    combo_->setCompleter(nullptr);
    SetWidget(combo_);
    QObject::connect(combo_, &QComboBox::editTextChanged, [this] {
        Dispatch([this] {
            if (OnChange)
                OnChange(this);
        });
    });
}

void TComboBox::SetItems(const QStringList& items)
{
    // Clearing the list also clears the edit text, so it is saved first and put back last.
    const QString text = combo_->currentText();
    combo_->clear();
    combo_->addItems(items);
    // Qt selects the first item when an empty list is filled; this undoes it.
    combo_->setCurrentIndex(-1);
    combo_->setEditText(text);
}

QStringList TComboBox::Items() const
{
    QStringList items;
    for (int i = 0; i < combo_->count(); ++i)
        items << combo_->itemText(i);
    return items;
}

int TComboBox::ItemIndex() const { return combo_->currentIndex(); }

void TComboBox::SetItemIndex(int index)
{
    if (index >= 0 && index < combo_->count()) {
        combo_->setCurrentIndex(index);
        return;
    }
    const QString text = combo_->currentText();
    combo_->setCurrentIndex(-1);
    combo_->setEditText(text);
}

QString TComboBox::Text() const { return combo_->currentText(); }

void TComboBox::SetText(const QString& text)
{
    // The index goes first: moving it from an item to -1 empties the edit text and would wipe a
    // text set before it.
    combo_->setCurrentIndex(-1);
    combo_->setEditText(text);
}

} // namespace tk
