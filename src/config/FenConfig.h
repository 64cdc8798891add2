#pragma once
#include "toolkit/Form.h"

// The configuration window: its controls are the program's settings.
// A shell: an empty window with its caption; the settings' controls come later.
class TFConfig : public tk::TForm {
public:
    explicit TFConfig(tk::TComponent* Owner);
};
