/*
 * Implements an integer field on top of a line edit, whose text is the only store of the value.
 * Value parses that text each time, and SetValue writes a bounded number back. Arrow buttons and
 * the Up and Down keys go through StepUp and StepDown, while losing focus or pressing Enter goes
 * through FieldLeft. SetText bypasses the bounds until one of these runs.
 */
#include "toolkit/SpinEdit.h"

#include <algorithm>
#include <climits>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>

#include "toolkit/Dispatch.h"
#include "toolkit/WinControl.h"

namespace tk {

namespace {

constexpr int kButtonWidth = 15;

// A whole number in the int range: an optional sign and ASCII digits only.
bool ParseInteger(const QString& text, int& value)
{
    int i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    // Empty text or a lone sign is no number. On each failure `value` is left untouched.
    if (i == text.size())
        return false;
    long long magnitude = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        magnitude = magnitude * 10 + (c - u'0');
        // The extra 1 lets the magnitude of INT_MIN through. Testing at each digit also stops long
        // input before it can overflow the long long.
        if (magnitude > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    const long long signedValue = negative ? -magnitude : magnitude;
    // "-2147483648" passes, "2147483648" does not.
    if (signedValue > INT_MAX)
        return false;
    value = static_cast<int>(signedValue);
    return true;
}

bool AcceptedCharacter(const QString& typed)
{
    if (typed.size() != 1)
        return typed.isEmpty(); // keys without a character (arrows, Home, Delete) pass
    const QChar c = typed[0];
    if ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-')
        return true;
    if (QString(c) == QLocale().decimalPoint())
        return true;
    // Control characters (Backspace, Ctrl+C, Ctrl+V, ...) pass, Enter does not.
    return c.unicode() < 0x20 && c != u'\r' && c != u'\n';
}

} // namespace

// The line edit of the spin edit, with its key filter, its leave rule and
// the two arrow buttons at its right end.
class SpinEditField : public QLineEdit {
public:
    SpinEditField(TSpinEdit* owner, QWidget* parent) : QLineEdit(parent), owner_(owner)
    {
        up_ = MakeButton(Qt::UpArrow, [this] { owner_->StepUp(); });
        down_ = MakeButton(Qt::DownArrow, [this] { owner_->StepDown(); });
        // Keeps the text from running under the arrow buttons.
        setTextMargins(0, 0, kButtonWidth, 0);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
            Dispatch([&] { event->key() == Qt::Key_Up ? owner_->StepUp() : owner_->StepDown(); });
            return;
        }
        // Enter belongs to the window (its default button), the value first
        // brought within its bounds, as leaving the field does.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            Dispatch([this] { owner_->FieldLeft(); });
            // An ignored event goes on to the parent widget, which is how the window gets to see
            // Enter.
            event->ignore();
            return;
        }
        if (!AcceptedCharacter(event->text())) {
            QApplication::beep();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        Dispatch([this] { owner_->FieldLeft(); });
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QLineEdit::resizeEvent(event);
        const int half = height() / 2;
        // The lower button takes the odd pixel: a height of 25 gives 12 and 13.
        up_->setGeometry(width() - kButtonWidth, 0, kButtonWidth, half);
        down_->setGeometry(width() - kButtonWidth, half, kButtonWidth, height() - half);
    }

private:
    template <class Step>
    QToolButton* MakeButton(Qt::ArrowType arrow, Step step)
    {
        auto* button = new QToolButton(this);
        button->setArrowType(arrow);
        // Holding an arrow down repeats the clicked signal, and so the step.
        button->setAutoRepeat(true);
        // Otherwise clicking an arrow could take the focus from the field and run its leave rule.
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::ArrowCursor);
        QObject::connect(button, &QToolButton::clicked, [step] { Dispatch(step); });
        return button;
    }

    TSpinEdit* owner_;
    QToolButton* up_;
    QToolButton* down_;
};

TSpinEdit::TSpinEdit(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TControl(Owner, Parent, std::move(Name)), field_(new SpinEditField(this, ParentWidget()))
{
    SetWidget(field_);
    field_->setText(QStringLiteral("0"));
}

QLineEdit* TSpinEdit::Field() const { return field_; }

int TSpinEdit::Bounded(long long value) const
{
    // Equal bounds, as at the start with 0 and 0, mean no limit but that of int, applied below.
    if (minValue_ != maxValue_) {
        if (value < minValue_)
            return minValue_;
        if (value > maxValue_)
            return maxValue_;
    }
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

int TSpinEdit::Value() const
{
    int value = 0;
    // Unreadable text counts as minValue_, so with bounds 5 to 10, stepping up from "abc" gives 6.
    return ParseInteger(field_->text(), value) ? value : minValue_;
}

void TSpinEdit::SetValue(long long value) { field_->setText(QString::number(Bounded(value))); }

QString TSpinEdit::Text() const { return field_->text(); }
void TSpinEdit::SetText(const QString& text) { field_->setText(text); }

// Widened first, so that a step past INT_MAX is brought back by Bounded instead of overflowing.
void TSpinEdit::StepUp() { SetValue(static_cast<long long>(Value()) + 1); }
void TSpinEdit::StepDown() { SetValue(static_cast<long long>(Value()) - 1); }

void TSpinEdit::FieldLeft()
{
    const int value = Value();
    // With bounds 1 to 10, "50" becomes "10". The text is rewritten only when out of bounds, so
    // "007" keeps its zeros, and "abc", read as 1, stays as typed.
    if (Bounded(value) != value)
        SetValue(value);
}

} // namespace tk
