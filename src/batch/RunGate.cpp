/*
 * Answers whether a run may start, and tells the user to wait when the gate is held.
 */
#include "batch/RunGate.h"

#include "toolkit/MessageBox.h"

bool TRunGate::NoneUnderWay() const
{
    if (!underWay_)
        return true;
    tk::ShowInformationBox(QStringLiteral("Le traitement précédent se termine : il attend la fin de la conversion "
                                          "en cours. Réessayez dans un instant."));
    return false;
}
