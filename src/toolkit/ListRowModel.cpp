#include "toolkit/ListRowModel.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <QFile>

namespace tk {

namespace {
// Longest a newly appended row waits before the view shows it, in a short
// list. The view lays out and paints every row again at each announcement
// (about 0.4 µs a row), so a long list is told less often: every 4 µs a
// row, 400 ms for 100,000 rows, keeps that to a tenth of the time the rows
// take to come.
constexpr int kAnnounceIntervalMs = 50;
constexpr int kRowsPerAnnounceMs = 250;

int AnnounceIntervalMs(int rows) { return std::max(kAnnounceIntervalMs, rows / kRowsPerAnnounceMs); }

[[noreturn]] void ThrowNoRow(int index) { throw std::out_of_range("no row " + std::to_string(index) + " in the list"); }
} // namespace

ListRowModel::ListRowModel(QObject* parent)
    : QAbstractTableModel(parent), announce_(this, kAnnounceIntervalMs, [this] { AnnouncePending(); })
{
}

void ListRowModel::SetHeaders(const QStringList& headers)
{
    headers_ = headers;
    emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(headers_.size()) - 1);
}

QString ListRowModel::Display(const std::string& bytes)
{
    return QFile::decodeName(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

int ListRowModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : announced_; }

int ListRowModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant ListRowModel::data(const QModelIndex& index, int role) const
{
    // Frozen, the view may know of rows that have left since.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= announced_ || index.row() >= Count())
        return {};
    const TListRow& row = rows_[static_cast<std::size_t>(index.row())].row;
    return Display(index.column() == 0 ? row.Caption : row.SubItem);
}

QVariant ListRowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < headers_.size())
        return headers_[section];
    return {};
}

const TListRow& ListRowModel::Row(int index) const
{
    if (!Holds(index))
        ThrowNoRow(index);
    return rows_[static_cast<std::size_t>(index)].row;
}

void ListRowModel::Append(TListRow row)
{
    rows_.push_back({std::move(row)});
    announce_.SetInterval(AnnounceIntervalMs(Count()));
    announce_.Request();
}

void ListRowModel::Flush() { announce_.RunNow(); }

void ListRowModel::Freeze() { frozen_ = true; }

void ListRowModel::Thaw()
{
    frozen_ = false;
    if (!removedWhileFrozen_) {
        AnnouncePending(); // rows appended meanwhile, if any
        return;
    }
    removedWhileFrozen_ = false;
    beginResetModel();
    announced_ = Count();
    endResetModel();
}

void ListRowModel::AnnouncePending()
{
    const int total = Count();
    if (frozen_ || announced_ >= total)
        return;
    beginInsertRows({}, announced_, total - 1);
    announced_ = total;
    endInsertRows();
}

TListRow ListRowModel::TakeAt(int index)
{
    if (!Holds(index))
        ThrowNoRow(index);
    Flush();
    if (!frozen_)
        beginRemoveRows({}, index, index);
    Entry entry = rows_.take(static_cast<std::size_t>(index));
    if (entry.marked)
        --markedCount_;
    if (index < unmarkedAbove_)
        --unmarkedAbove_;
    if (frozen_) {
        removedWhileFrozen_ = true;
    } else {
        --announced_;
        endRemoveRows();
    }
    return std::move(entry.row);
}

bool ListRowModel::Marked(int index) const { return Holds(index) && rows_[static_cast<std::size_t>(index)].marked; }

void ListRowModel::SetMarked(int index, bool marked)
{
    if (!Holds(index))
        return;
    bool& mark = rows_[static_cast<std::size_t>(index)].marked;
    if (mark == marked)
        return;
    mark = marked;
    markedCount_ += marked ? 1 : -1;
    if (marked)
        unmarkedAbove_ = std::min(unmarkedAbove_, index);
}

void ListRowModel::SetAllMarked(bool marked)
{
    for (int i = 0; i < Count(); ++i)
        rows_[static_cast<std::size_t>(i)].marked = marked;
    markedCount_ = marked ? Count() : 0;
    unmarkedAbove_ = 0;
}

int ListRowModel::FirstMarked() const
{
    if (markedCount_ == 0)
        return -1;
    while (!rows_[static_cast<std::size_t>(unmarkedAbove_)].marked)
        ++unmarkedAbove_;
    return unmarkedAbove_;
}

} // namespace tk
