#pragma once
#include "toolkit/Form.h"

// The progress window of a batch run.
class TFStatus : public tk::TForm {
public:
    explicit TFStatus(tk::TComponent* Owner);
};
