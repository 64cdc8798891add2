#pragma once
#include <string>

#include "toolkit/Form.h"

// A form with nothing on it, for tests to put controls on.
class PlainForm : public tk::TForm {
public:
    explicit PlainForm(tk::TComponent* owner, std::string name = "PlainForm") : tk::TForm(owner, std::move(name)) {}
};
