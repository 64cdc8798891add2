#pragma once
#include <QObject>
#include <QPointer>

class QDialog;
class QWidget;

namespace tk {

// A box that comes up while the user is typing into a control takes the keys
// meant for that control. Installed on such a box, this closes it at the
// first key that types text (or Backspace, or Delete) and hands that key on
// to the control, so that no key is lost; the keys that further follow reach
// the control as usual once the box is gone. Enter, Escape and Tab keep
// their meaning in the box. A control that takes no typed text (a button)
// gets nothing: the box then behaves as any box.
class TypingThroughBox : public QObject {
public:
    TypingThroughBox(QDialog* box, QWidget* typingInto);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QDialog* box_;
    QPointer<QWidget> typingInto_;
};

} // namespace tk
