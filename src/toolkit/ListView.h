#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QStringList>

#include "toolkit/Control.h"
#include "toolkit/ListRow.h"
#include "toolkit/TextWidth.h"

namespace tk {

class ListRowModel;
class ReportView;

// Raised for a row that has just left the list, with the index it had.
using TDeletionEvent = std::function<void(TComponent* Sender, const TListRow& Row, int Index)>;
// Raised for a key pressed in the list (a Qt::Key, with the modifier keys
// held); setting Key to 0 keeps the list from using it as well.
using TKeyEvent = std::function<void(TComponent* Sender, int& Key, Qt::KeyboardModifiers Shift)>;

// A report list of rows with a caption and one sub-item. Rows keep the
// order they were added in.
//
// Every row that leaves the list, whichever way, raises OnDeletion once.
// Rows leave one at a time and the event follows each row's own removal, so
// the handler always sees the list as it now stands: the rows before Index
// are as they were, the ones after it have moved up by one, and the rows
// still to go in the same command are still there. The handler may read
// the list and even change it; a command that removes several rows looks
// at the list afresh before each of them.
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
    // Removes as many rows as are selected, each time the selected row
    // nearest the top.
    void DeleteSelected();
    // Removes every row, each time the last one.
    void Clear();
    // DeleteSelected and Clear cost one pass over the rows, however the
    // selection is made up. While either runs, the view is told nothing and the selection is
    // held by the rows themselves; the selection functions answer from the
    // rows all the same, handlers included. At the end the view shows the
    // rows as they are, with what is still selected selected again.

    TDeletionEvent OnDeletion;
    TNotifyEvent OnDblClick;
    TKeyEvent OnKeyDown;

private:
    class RemovalBatch;

    std::vector<int> FullySelectedRows() const;
    void RemoveAndAnnounce(int index);
    void FitColumnsTo(const TListRow& row);
    void ResetColumnWidths();

    ListRowModel* model_;
    ReportView* view_;
    std::vector<int> columnWidths_;
    std::optional<TextWidth> cellTextWidth_;
    std::string lastMeasuredCaption_;
    int removalBatches_ = 0; // depth of the RemovalBatches under way
    int currentRow_ = -1;    // the view's current row, during a RemovalBatch
};

} // namespace tk
