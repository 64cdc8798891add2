#include "toolkit/ListView.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>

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
    SetWidget(view_);
}

void TListView::SetColumns(const QStringList& captions)
{
    model_->SetHeaders(captions);
    ResetColumnWidths();
}

int TListView::Count() const { return static_cast<int>(model_->Rows().size()); }
const TListRow& TListView::Row(int index) const { return model_->Rows().at(index); }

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
        const int width = cellTextWidth_->Of(ListRowModel::Display(text)) + kCellPadding;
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

int TListView::SelCount() const
{
    model_->Flush();
    return static_cast<int>(view_->selectionModel()->selectedRows(0).size());
}

int TListView::FirstSelected() const
{
    model_->Flush();
    int first = -1;
    for (const QItemSelectionRange& range : view_->selectionModel()->selection())
        if (range.isValid() && (first < 0 || range.top() < first))
            first = range.top();
    return first;
}

bool TListView::IsSelected(int index) const
{
    model_->Flush();
    return view_->selectionModel()->isRowSelected(index, {});
}

void TListView::SetSelected(int index, bool selected)
{
    model_->Flush();
    const auto flags =
        (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows;
    view_->selectionModel()->select(model_->index(index, 0), flags);
}

void TListView::SelectAll()
{
    model_->Flush();
    view_->selectAll();
}
void TListView::ClearSelection()
{
    model_->Flush();
    view_->selectionModel()->clearSelection();
}

void TListView::RemoveAndAnnounce(int index)
{
    const TListRow row = model_->TakeAt(index);
    Dispatch([this, &row, index] {
        if (OnDeletion)
            OnDeletion(this, row, index);
    });
}

void TListView::Delete(int index) { RemoveAndAnnounce(index); }

void TListView::DeleteSelected()
{
    for (int left = SelCount(); left > 0; --left) {
        const int first = FirstSelected();
        if (first < 0)
            break;
        RemoveAndAnnounce(first);
    }
}

void TListView::Clear()
{
    // Bounded by the rows there were, should a handler add rows meanwhile.
    for (int left = Count(); left > 0 && Count() > 0; --left)
        RemoveAndAnnounce(Count() - 1);
    if (Count() == 0)
        ResetColumnWidths();
}

} // namespace tk
