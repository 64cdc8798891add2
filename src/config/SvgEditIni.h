#pragma once
#include "toolkit/Component.h"

// Saves the states of its form's controls in the settings file beside the
// executable and restores them; which kinds of control it keeps is chosen
// by the Sauve* switches.
// A shell: it holds the switches only; saving and restoring come later.
class TSvgEditIni : public tk::TComponent {
public:
    explicit TSvgEditIni(tk::TComponent* Owner, std::string Name = {});

    bool SauveEdit = true;
    bool SauveDateTimePicker = true;
    bool SauveCheckBox = true;
    bool SauveRadioButton = true;
    bool SauveSpinEdit = true;
    bool SauveMemo = false;
    bool SauveRichEdit = false;
    bool SauveComboBox = false;
    bool SauveListBox = false;
};
