#include "batch/FenStatus.h"

TFStatus::TFStatus(tk::TComponent* Owner) : tk::TForm(Owner, "FStatus")
{
    SetCaption(QStringLiteral("Tavelune - Traitement"));
}
