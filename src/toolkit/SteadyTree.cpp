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
    for (auto changed : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, changed, this, [this] { Restore(); });
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { Restore(); });
    // The row at the top is the one the user scrolled to; what the view
    // shows there in the middle of a change of the model is no guide.
    connect(tree->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (touched_ && !restoring_)
            Remember();
    });
    connect(tree->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { Touch(); });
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
        Touch();
        break;
    case QEvent::Resize:
        // The view's size is known only once it is laid out on the screen.
        if (watched == tree_->viewport() && !touched_)
            Restore();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void SteadyTree::Touch()
{
    if (!touched_) {
        touched_ = true;
        Remember();
    }
}

void SteadyTree::Remember() { top_ = tree_->indexAt(QPoint(1, 1)); }

void SteadyTree::Restore()
{
    restoring_ = true;
    const QModelIndex current = tree_->currentIndex();
    if (!touched_ && current.isValid())
        tree_->scrollTo(current, QAbstractItemView::PositionAtCenter);
    else if (top_.isValid())
        tree_->scrollTo(top_, QAbstractItemView::PositionAtTop);
    restoring_ = false;
}

} // namespace tk
