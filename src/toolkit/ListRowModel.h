#pragma once
#include <vector>

#include <QAbstractTableModel>
#include <QStringList>

#include "toolkit/ListRow.h"

namespace tk {

// Two read-only columns over a vector of rows: caption, then sub-item.
class ListRowModel : public QAbstractTableModel {
public:
    explicit ListRowModel(QObject* parent) : QAbstractTableModel(parent) {}

    void SetHeaders(const QStringList& headers) { headers_ = headers; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const std::vector<TListRow>& Rows() const { return rows_; }
    void Append(TListRow row);
    void RemoveAt(int index);
    // Removes the rows at the given ascending indices in one pass.
    void RemoveSorted(const std::vector<int>& indices);
    void RemoveAll();

    static QString Display(const std::string& bytes);

private:
    QStringList headers_;
    std::vector<TListRow> rows_;
};

} // namespace tk
