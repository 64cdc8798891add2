#include "config/SvgEditIni.h"

TSvgEditIni::TSvgEditIni(tk::TComponent* Owner, std::string Name) : tk::TComponent(Owner, std::move(Name)) {}
