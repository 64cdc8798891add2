#pragma once
#include <functional>
#include <string>
#include <vector>

#include <QStringList>

#include "toolkit/Control.h"
#include "toolkit/ListRow.h"

namespace tk {

class ListRowModel;
class ReportView;

using TDeletionEvent = std::function<void(TComponent* Sender, const TListRow& Row)>;

// A report list of rows with a caption and one sub-item. Rows keep the
// order they were added in. Every row that leaves the list, whichever way,
// raises OnDeletion once, while it is still in the list.
class TListView : public TControl {
public:
    TListView(TComponent* Owner, TWinControl* Parent, std::string Name);

    void SetColumns(const QStringList& captions);

    int Count() const;
    const TListRow& Row(int index) const;
    void AddRow(std::string Caption, std::string SubItem);

    int SelCount() const;
    // The selected row nearest the top, or -1.
    int FirstSelected() const;
    bool IsSelected(int index) const;
    void SetSelected(int index, bool selected);
    void SelectAll();
    void ClearSelection();

    void Delete(int index);
    // Removes every selected row, the one nearest the top first.
    void DeleteSelected();
    // Removes every row, the last one first.
    void Clear();

    TDeletionEvent OnDeletion;
    TNotifyEvent OnDblClick;

private:
    void RaiseDeletion(int index);
    void FitColumnsTo(const TListRow& row);
    void ResetColumnWidths();

    ListRowModel* model_;
    ReportView* view_;
    std::vector<int> columnWidths_;
    std::string lastMeasuredCaption_;
};

} // namespace tk
