#pragma once
#include <functional>

#include <QTreeView>

namespace tk {

// The Qt view behind a report list: flat rows, grid lines, whole-row
// multi-selection, and a double-click callback that also fires on the
// empty space below the rows.
class ReportView : public QTreeView {
public:
    explicit ReportView(QWidget* parent);
    std::function<void()> onDoubleClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

} // namespace tk
