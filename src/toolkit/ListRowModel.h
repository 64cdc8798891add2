#pragma once
#include <QAbstractTableModel>
#include <QStringList>

#include "toolkit/GapList.h"
#include "toolkit/ListRow.h"
#include "toolkit/Throttle.h"

namespace tk {

// Two read-only columns over a list of rows: caption, then sub-item.
//
// Appended rows are announced to the view in batches, at most every few
// tens of milliseconds, less often in a long list: a view lays out all its
// rows again after each announcement, so announcing rows one by one during
// a long scan would cost time in proportion to the square of the rows. Every other change first
// announces what is pending (Flush), so the view never lags behind it,
// except while frozen.
//
// Each row can also carry a mark, which moves with it: the list holds its
// selection there while it removes rows one by one (see TListView).
class ListRowModel : public QAbstractTableModel {
public:
    explicit ListRowModel(QObject* parent);

    void SetHeaders(const QStringList& headers);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Every row, announced to the view or not. Rows taken one by one cost
    // the distance between them (see GapList): a pass over the list for
    // rows taken from the top down or from either end.
    int Count() const { return static_cast<int>(rows_.size()); }
    // Throws std::out_of_range for a row that is not there.
    const TListRow& Row(int index) const;
    void Append(TListRow row);
    // Removes one row and hands it back; throws std::out_of_range for a row
    // that is not there.
    TListRow TakeAt(int index);
    // Tells the view about the rows appended since the last announcement.
    void Flush();
    // While frozen the view is told nothing, of rows appended or removed;
    // thawing tells it all at once. When rows were removed meanwhile, it
    // takes every row afresh (a reset), which loses its selection and
    // current row.
    void Freeze();
    void Thaw();

    // Marks of rows that are not there read as unmarked and are not set.
    bool Marked(int index) const;
    void SetMarked(int index, bool marked);
    void SetAllMarked(bool marked);
    int MarkedCount() const { return markedCount_; }
    // The marked row nearest the top, or -1. Found from where the last one
    // was, so that finding each in turn while they are removed costs one
    // pass over the rows.
    int FirstMarked() const;

    static QString Display(const std::string& bytes);

private:
    struct Entry {
        TListRow row;
        bool marked = false;
    };

    void AnnouncePending();
    bool Holds(int index) const { return index >= 0 && index < Count(); }

    QStringList headers_;
    GapList<Entry> rows_;
    int announced_ = 0; // the rows the view knows of
    bool frozen_ = false;
    bool removedWhileFrozen_ = false;
    Throttle announce_;
    int markedCount_ = 0;
    mutable int unmarkedAbove_ = 0; // no row above this one is marked
};

} // namespace tk
