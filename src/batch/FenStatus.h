#pragma once
#include "toolkit/Form.h"

// The progress window of a batch run.
// A shell: an empty window with its caption; the counts and buttons come later.
class TFStatus : public tk::TForm {
public:
    explicit TFStatus(tk::TComponent* Owner);
};
