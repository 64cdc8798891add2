#pragma once
#include "toolkit/Form.h"

// The configuration window: its controls are the program's settings.
class TFConfig : public tk::TForm {
public:
    explicit TFConfig(tk::TComponent* Owner);
};
