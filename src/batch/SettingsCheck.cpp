/*
 * Checks a run's settings before anything is written and gathers all the faults it finds into one
 * text, a line for each, empty when the settings are accepted. RefusedSettings makes one PassCheck
 * per enabled pass; both append to the same list, and each names its own tab, so the user can
 * correct everything in one go.
 */
#include "batch/SettingsCheck.h"

#include <algorithm>

#include <QFile>
#include <QStringList>

#include "imaging/Limits.h"
#include "system/WholeNumber.h"

namespace {

// The faults of one pass's settings, on the tab that holds them.
class PassCheck {
public:
    PassCheck(const QString& tab, QStringList& faults) : tab_(tab), faults_(faults) {}

    void Number(const char* caption, const std::string& text, imaging::ValueRange range)
    {
        int value = 0;
        // Only the verdict counts, the number read being dropped: text that is no number and a
        // number out of range give the same message, which quotes the text as typed.
        if (sys::ReadWholeNumber(text, range.low, range.high, value) == sys::NumberReading::InRange)
            return;
        Fault(QStringLiteral("« %1 » vaut « %2 » : un nombre entier de %3 à %4 est attendu.")
                  .arg(QString::fromUtf8(caption), QFile::decodeName(text.c_str()))
                  .arg(range.low)
                  .arg(range.high));
    }

    void Pass(const TPassSettings& settings)
    {
        Number("Taille du plus grand coté", settings.size, imaging::kSideRange);
        // Only the fields of the ticked format are checked, so a bad JPEG quality does not stop a
        // PNG run. With no format ticked, that alone is reported besides the size.
        switch (settings.format) {
        case TOutputFormat::None:
            Fault(QStringLiteral("ni « JPEG » ni « PNG » n'est coché : cochez l'un des deux."));
            break;
        case TOutputFormat::Jpeg:
            Number("Compression JPEG", settings.quality, imaging::kJpegQualityRange);
            break;
        case TOutputFormat::Png:
            Number("Nombre de couleurs", settings.colours, imaging::kPngColoursRange);
            Number("Niveau de compression", settings.compressionLevel, imaging::kPngLevelRange);
            break;
        }
    }

    // A prefix becomes part of a file name in the image's own folder.
    void Prefix(const char* caption, const std::string& prefix, bool mayBeEmpty)
    {
        // The tests form one chain, so a prefix gives at most one fault. The cast to unsigned char
        // in the second matters where char is signed: the bytes of "é" in UTF-8, 0xC3 0xA9, would
        // be negative there, thus below 0x20, and accented prefixes would be refused.
        if (prefix.find('/') != std::string::npos)
            Fault(QStringLiteral("« %1 » contient « / » : un nom de fichier ne le peut pas.")
                      .arg(QString::fromUtf8(caption)));
        else if (std::any_of(prefix.begin(), prefix.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
            // A NUL would cut the name short; other control characters
            // make names that no one can type or read.
            Fault(QStringLiteral("« %1 » contient un caractère de contrôle : un nom de fichier ne doit pas en "
                                 "contenir.")
                      .arg(QString::fromUtf8(caption)));
        else if (prefix.empty() && !mayBeEmpty)
            Fault(
                QStringLiteral("« %1 » est vide : la copie remplacerait l'original.").arg(QString::fromUtf8(caption)));
    }

private:
    // Both values go into one arg() call, so a "%1" within the fault's text is not taken for a
    // place to fill.
    void Fault(const QString& text) { faults_ << QStringLiteral("Onglet « %1 » : %2").arg(tab_, text); }

    QString tab_;
    QStringList& faults_;
};

} // namespace

QString RefusedSettings(const TRunSettings& settings)
{
    QStringList faults;
    // A pass that is not enabled is not checked: leftover values on its tab cannot block the run.
    if (settings.largeImagesPass) {
        PassCheck check(QStringLiteral("Grandes Images"), faults);
        check.Pass(settings.large);
        // The prefix is used only when a copy is made, so it may be anything otherwise.
        if (settings.backup)
            check.Prefix("Préfixe pour l'original", settings.backupPrefix, false);
    }
    if (settings.thumbnailsPass) {
        PassCheck check(QStringLiteral("Vignettes"), faults);
        check.Pass(settings.thumbnails);
        // May be empty, since a thumbnail goes into a sub-folder of its own and cannot land on the
        // original there.
        check.Prefix("Préfixe", settings.thumbnailPrefix, true);
    }
    return faults.join(QStringLiteral("\n"));
}
