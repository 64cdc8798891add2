#include "toolkit/ListView.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>

#include "toolkit/Dispatch.h"
#include "toolkit/ListRowModel.h"
#include "toolkit/ReportView.h"
#include "toolkit/WinControl.h"

namespace tk {

namespace {
// Room around a cell's text, as the style draws it.
constexpr int kCellPadding = 16;
} // namespace

TListView::TListView(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TControl(Owner, Parent, std::move(Name)), view_(new ReportView(ParentWidget()))
{
    model_ = new ListRowModel(view_);
    view_->setModel(model_);
    view_->onDoubleClick = [this] {
        Dispatch([this] {
            if (OnDblClick)
                OnDblClick(this);
        });
    };
    view_->onKeyPress = [this](QKeyEvent* event) {
        int key = event->key();
        Dispatch([&] {
            if (OnKeyDown)
                OnKeyDown(this, key, event->modifiers());
        });
        return key == 0;
    };
    SetWidget(view_);
}

void TListView::SetColumns(const QStringList& captions)
{
    model_->SetHeaders(captions);
    ResetColumnWidths();
}

int TListView::Count() const { return model_->Count(); }
const TListRow& TListView::Row(int index) const { return model_->Row(index); }

void TListView::AddRow(std::string Caption, std::string SubItem)
{
    TListRow row{std::move(Caption), std::move(SubItem)};
    FitColumnsTo(row);
    model_->Append(std::move(row));
}

// Column widths only grow with the rows added, measured once per row, so a
// long scan never measures the whole list again. Rows of one folder share
// their caption, which is measured once; names are measured by the font's
// advances where that needs no shaping (TextWidth), at a fraction of the cost.
void TListView::FitColumnsTo(const TListRow& row)
{
    if (columnWidths_.size() < 2)
        return;
    if (!cellTextWidth_ || cellTextWidth_->Font() != view_->font())
        cellTextWidth_.emplace(view_->font());
    auto widen = [&](int column, const std::string& text) {
        int width = cellTextWidth_->OfPrintableAscii(text);
        if (width < 0)
            width = cellTextWidth_->Of(ListRowModel::Display(text));
        width += kCellPadding;
        if (width > columnWidths_[column]) {
            columnWidths_[column] = width;
            view_->header()->resizeSection(column, width);
        }
    };
    if (row.Caption != lastMeasuredCaption_) {
        widen(0, row.Caption);
        lastMeasuredCaption_ = row.Caption;
    }
    widen(1, row.SubItem);
}

void TListView::ResetColumnWidths()
{
    const QFontMetrics metrics(view_->header()->font());
    lastMeasuredCaption_.clear();
    columnWidths_.assign(2, 0);
    for (int c = 0; c < 2; ++c) {
        const QString caption = model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        columnWidths_[c] = metrics.horizontalAdvance(caption) + kCellPadding;
        view_->header()->resizeSection(c, columnWidths_[c]);
    }
}

// A command that removes several rows, one at a time. Qt's view would
// otherwise be told of each row as it leaves, and at each it goes through
// every piece of the selection and every index it has ever kept (a table
// that never shrinks once a selection of many pieces has been made): time
// that grows with the rows times the pieces. So, for the command, the
// selection is held by the rows' marks and the view is told nothing; at its
// end the view is told everything at once (ListRowModel::Thaw), and what is
// still selected is selected again, its current row where Qt would have
// moved it.
class TListView::RemovalBatch {
public:
    explicit RemovalBatch(TListView& list) : list_(list)
    {
        if (list_.removalBatches_++ > 0)
            return;
        ListRowModel& model = *list_.model_;
        model.Flush();
        QItemSelectionModel& selection = *list_.view_->selectionModel();
        list_.currentRow_ = selection.currentIndex().row();
        if (selection.hasSelection()) {
            for (int row : list_.FullySelectedRows())
                model.SetMarked(row, true);
            selection.clearSelection();
        }
        model.Freeze();
    }

    ~RemovalBatch()
    {
        if (--list_.removalBatches_ > 0)
            return;
        ListRowModel& model = *list_.model_;
        model.Thaw();
        QItemSelectionModel& selection = *list_.view_->selectionModel();
        if (list_.currentRow_ >= 0)
            selection.setCurrentIndex(model.index(list_.currentRow_, 0), QItemSelectionModel::NoUpdate);
        if (model.MarkedCount() == 0)
            return;
        // What the command left selected, as runs of consecutive rows.
        QItemSelection selected;
        for (int top = model.FirstMarked(); top >= 0 && top < model.Count();) {
            int bottom = top;
            while (model.Marked(bottom + 1))
                ++bottom;
            selected.select(model.index(top, 0), model.index(bottom, model.columnCount() - 1));
            top = bottom + 1;
            while (top < model.Count() && !model.Marked(top))
                ++top;
        }
        model.SetAllMarked(false);
        selection.select(selected, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    RemovalBatch(const RemovalBatch&) = delete;
    RemovalBatch& operator=(const RemovalBatch&) = delete;

private:
    TListView& list_;
};

// What QItemSelectionModel::selectedRows() gives, in one pass over the
// selection's pieces: it looks through all of them again for every row.
std::vector<int> TListView::FullySelectedRows() const
{
    const unsigned everyColumn = (1u << model_->columnCount()) - 1;
    std::vector<unsigned char> columnsSelected(static_cast<std::size_t>(Count()), 0);
    for (const QItemSelectionRange& range : view_->selectionModel()->selection()) {
        if (!range.isValid())
            continue;
        const unsigned columns = (1u << (range.right() + 1)) - (1u << range.left());
        for (int row = range.top(); row <= range.bottom(); ++row)
            columnsSelected[static_cast<std::size_t>(row)] |= static_cast<unsigned char>(columns);
    }
    std::vector<int> rows;
    for (std::size_t row = 0; row < columnsSelected.size(); ++row)
        if (columnsSelected[row] == everyColumn)
            rows.push_back(static_cast<int>(row));
    return rows;
}

int TListView::SelCount() const
{
    model_->Flush();
    if (removalBatches_ > 0)
        return model_->MarkedCount();
    return static_cast<int>(FullySelectedRows().size());
}

int TListView::FirstSelected() const
{
    model_->Flush();
    if (removalBatches_ > 0)
        return model_->FirstMarked();
    int first = -1;
    for (const QItemSelectionRange& range : view_->selectionModel()->selection())
        if (range.isValid() && (first < 0 || range.top() < first))
            first = range.top();
    return first;
}

bool TListView::IsSelected(int index) const
{
    model_->Flush();
    if (removalBatches_ > 0)
        return model_->Marked(index);
    return view_->selectionModel()->isRowSelected(index, {});
}

void TListView::SetSelected(int index, bool selected)
{
    model_->Flush();
    if (removalBatches_ > 0) {
        model_->SetMarked(index, selected);
        return;
    }
    const auto flags =
        (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows;
    view_->selectionModel()->select(model_->index(index, 0), flags);
}

void TListView::SelectAll()
{
    model_->Flush();
    if (removalBatches_ > 0)
        model_->SetAllMarked(true);
    else
        view_->selectAll();
}

void TListView::ClearSelection()
{
    model_->Flush();
    if (removalBatches_ > 0)
        model_->SetAllMarked(false);
    else
        view_->selectionModel()->clearSelection();
}

void TListView::RemoveAndAnnounce(int index)
{
    const TListRow row = model_->TakeAt(index);
    // The current row moves as Qt moves it when rows leave one by one: up
    // with a row above it leaving; when it leaves itself, to the row above,
    // or to the row below when it was the first.
    if (removalBatches_ > 0 && index <= currentRow_) {
        if (index < currentRow_ || currentRow_ > 0)
            --currentRow_;
        else if (Count() == 0)
            currentRow_ = -1;
    }
    Dispatch([this, &row, index] {
        if (OnDeletion)
            OnDeletion(this, row, index);
    });
}

void TListView::Delete(int index) { RemoveAndAnnounce(index); }

void TListView::DeleteSelected()
{
    const RemovalBatch batch(*this);
    for (int left = SelCount(); left > 0; --left) {
        const int first = FirstSelected();
        if (first < 0)
            break;
        RemoveAndAnnounce(first);
    }
}

void TListView::Clear()
{
    const RemovalBatch batch(*this);
    // Bounded by the rows there were, should a handler add rows meanwhile.
    for (int left = Count(); left > 0 && Count() > 0; --left)
        RemoveAndAnnounce(Count() - 1);
    if (Count() == 0)
        ResetColumnWidths();
}

} // namespace tk
