#pragma once
#include <deque>

#include <QAbstractTableModel>
#include <QStringList>

#include "toolkit/ListRow.h"
#include "toolkit/Throttle.h"

namespace tk {

// Two read-only columns over a vector of rows: caption, then sub-item.
//
// Appended rows are announced to the view in batches, at most every few
// tens of milliseconds: a view lays out all its rows again after each
// announcement, so announcing rows one by one during a long scan would cost
// time in proportion to the square of the rows. Every other change first
// announces what is pending (Flush), so the view never lags behind it.
class ListRowModel : public QAbstractTableModel {
public:
    explicit ListRowModel(QObject* parent);

    void SetHeaders(const QStringList& headers);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Every row, announced to the view or not. A deque, so that rows taken
    // one by one from either end cost no more than the rows taken.
    const std::deque<TListRow>& Rows() const { return rows_; }
    void Append(TListRow row);
    // Removes one row and hands it back.
    TListRow TakeAt(int index);
    // Tells the view about the rows appended since the last announcement.
    void Flush();

    static QString Display(const std::string& bytes);

private:
    void AnnouncePending();

    QStringList headers_;
    std::deque<TListRow> rows_;
    int announced_ = 0;
    Throttle announce_;
};

} // namespace tk
