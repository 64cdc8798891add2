#pragma once
#include "toolkit/Form.h"

// The modal preview of one listed image.
// A shell: an empty window with its caption; the picture comes later.
class TFPreview : public tk::TForm {
public:
    explicit TFPreview(tk::TComponent* Owner);
};
