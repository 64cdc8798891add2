#include "toolkit/ListRowModel.h"

#include <stdexcept>
#include <string>

#include <QFile>

namespace tk {

namespace {
// Longest a newly appended row waits before the view shows it.
constexpr int kAnnounceIntervalMs = 50;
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
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= announced_)
        return {};
    const TListRow& row = rows_[index.row()];
    return Display(index.column() == 0 ? row.Caption : row.SubItem);
}

QVariant ListRowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < headers_.size())
        return headers_[section];
    return {};
}

void ListRowModel::Append(TListRow row)
{
    rows_.push_back(std::move(row));
    announce_.Request();
}

void ListRowModel::Flush() { announce_.RunNow(); }

void ListRowModel::AnnouncePending()
{
    const int total = static_cast<int>(rows_.size());
    if (announced_ >= total)
        return;
    beginInsertRows({}, announced_, total - 1);
    announced_ = total;
    endInsertRows();
}

TListRow ListRowModel::TakeAt(int index)
{
    if (index < 0 || index >= static_cast<int>(rows_.size()))
        throw std::out_of_range("no row " + std::to_string(index) + " in the list");
    Flush();
    beginRemoveRows({}, index, index);
    TListRow row = std::move(rows_[index]);
    rows_.erase(rows_.begin() + index);
    --announced_;
    endRemoveRows();
    return row;
}

} // namespace tk
