#pragma once
#include "toolkit/Form.h"

// The modal preview of one listed image.
class TFPreview : public tk::TForm {
public:
    explicit TFPreview(tk::TComponent* Owner);
};
