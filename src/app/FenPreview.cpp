#include "app/FenPreview.h"

TFPreview::TFPreview(tk::TComponent* Owner) : tk::TForm(Owner, "FPreview") { SetCaption(QStringLiteral("Image : ")); }
