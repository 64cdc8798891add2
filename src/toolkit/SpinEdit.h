#pragma once
#include <QString>

#include "toolkit/Control.h"

class QLineEdit;

namespace tk {

class SpinEditField;

// An integer field with up and down arrow buttons. The buttons and the Up
// and Down keys step the value by 1. Typing accepts only digits, "+", "-",
// the locale's decimal separator and control keys other than Enter; any
// other key is refused with a beep. When MinValue equals MaxValue the value
// has no limit; otherwise setting, stepping and leaving the field bring it
// to the nearest bound. Text that is not an integer reads as MinValue and
// stays in the field as typed.
class TSpinEdit : public TControl {
public:
    TSpinEdit(TComponent* Owner, TWinControl* Parent, std::string Name);

    int MinValue() const { return minValue_; }
    int MaxValue() const { return maxValue_; }
    void SetMinValue(int value) { minValue_ = value; }
    void SetMaxValue(int value) { maxValue_ = value; }

    int Value() const;
    void SetValue(long long value);
    QString Text() const;
    void SetText(const QString& text);

    // What the arrow buttons and the Up/Down keys do.
    void StepUp();
    void StepDown();

    // The typed field itself (the arrow buttons sit beside it).
    QLineEdit* Field() const;

private:
    friend class SpinEditField;
    // Brings the value within the bounds when the field is left.
    void FieldLeft();
    int Bounded(long long value) const;

    SpinEditField* field_;
    int minValue_ = 0;
    int maxValue_ = 0;
};

} // namespace tk
