/*
 * Keeps one flag for the whole process, raised and lowered with a TRunInProgress. It is no
 * counter: with two such objects alive, the first destroyed would already clear it.
 */
#include "batch/RunInProgress.h"

#include "toolkit/MessageBox.h"

namespace {

bool g_inProgress = false;

} // namespace

TRunInProgress::TRunInProgress() { g_inProgress = true; }
TRunInProgress::~TRunInProgress() { g_inProgress = false; }

bool BatchRunInProgress() { return g_inProgress; }

bool NoRunInProgress()
{
    if (!g_inProgress)
        return true;
    tk::ShowInformationBox(QStringLiteral("Le traitement précédent se termine : il attend la fin de la conversion "
                                          "en cours. Réessayez dans un instant."));
    return false;
}
