#pragma once
#include <QObject>
#include <QPersistentModelIndex>

class QTreeView;

namespace tk {

// Keeps a tree view from moving under the user while its model fills in
// (a folder tree read in the background inserts and sorts rows for a while
// after it is shown). Until the user first touches the tree (a click, a
// key, the wheel, the scroll bar), the current item is kept in view; from
// then on the item at the top of the view stays there as rows come and go
// above it, so that a click lands on the row that was under the mouse.
class SteadyTree : public QObject {
public:
    explicit SteadyTree(QTreeView* tree);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Touch();
    void Remember();
    void Restore();

    QTreeView* tree_;
    QPersistentModelIndex top_;
    bool touched_ = false;
    bool restoring_ = false;
};

} // namespace tk
