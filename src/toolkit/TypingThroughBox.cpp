/*
 * Watches the key presses of a dialog and of the widgets inside it; the first that types text
 * accepts the dialog and goes on to the control the user was typing into.
 */
#include "toolkit/TypingThroughBox.h"

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>

namespace tk {

namespace {

bool TypesText(const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete)
        return true;
    // Enter, Escape and Tab carry a control character as text, so a text that is merely not empty
    // does not count as typing.
    return !key.text().isEmpty() && key.text().front().isPrint();
}

} // namespace

TypingThroughBox::TypingThroughBox(QDialog* box, QWidget* typingInto) : QObject(box), box_(box), typingInto_(typingInto)
{
    box->installEventFilter(this);
    // Keys go to the focused child, not to the box, so each child present now gets the filter too.
    for (QWidget* child : box->findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool TypingThroughBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !typingInto_ || !typingInto_->isEnabled() || !typingInto_->isVisible() ||
        !typingInto_->testAttribute(Qt::WA_InputMethodEnabled))
        return QObject::eventFilter(watched, event);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (!TypesText(key))
        return QObject::eventFilter(watched, event);
    box_->done(QDialog::Accepted);
    typingInto_->activateWindow();
    QKeyEvent passedOn(QEvent::KeyPress, key.key(), key.modifiers(), key.text(), key.isAutoRepeat(), key.count());
    QCoreApplication::sendEvent(typingInto_, &passedOn);
    return true;
}

} // namespace tk
