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
    // Sees each key pressed in the list first; true: the key was used.
    std::function<bool(QKeyEvent* event)> onKeyPress;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace tk
