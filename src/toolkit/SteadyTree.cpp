#include "toolkit/SteadyTree.h"

#include <QEvent>
#include <QScrollBar>
#include <QTreeView>

namespace tk {

SteadyTree::SteadyTree(QTreeView* tree) : QObject(tree), tree_(tree)
{
    QAbstractItemModel* model = tree->model();
    // Connected after the view's own handlers, so the view has taken each
    // change in when Restore looks at it.
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] { Remember(); });
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { Remember(); });
    connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { Remember(); });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { Restore(); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { Restore(); });
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { Restore(); });
    connect(tree->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { touched_ = true; });
    tree->installEventFilter(this);
    tree->viewport()->installEventFilter(this);
}

bool SteadyTree::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        touched_ = true;
        break;
    case QEvent::Resize:
        // The view's size is known only once it is laid out on the screen.
        if (watched == tree_->viewport())
            Restore();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void SteadyTree::Remember() { top_ = tree_->indexAt(QPoint(1, 1)); }

void SteadyTree::Restore()
{
    const QModelIndex current = tree_->currentIndex();
    if (!touched_ && current.isValid())
        tree_->scrollTo(current, QAbstractItemView::PositionAtCenter);
    else if (top_.isValid())
        tree_->scrollTo(top_, QAbstractItemView::PositionAtTop);
}

} // namespace tk
