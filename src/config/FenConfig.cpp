#include "config/FenConfig.h"

TFConfig::TFConfig(tk::TComponent* Owner) : tk::TForm(Owner, "FConfig") { SetCaption(QStringLiteral("Configuration")); }
