/*
 * Turns the one-line reason of a failed conversion into French for the user. A line in the
 * converter's coded form is parsed into code, subject and fields, and the code picks a French
 * pattern that the fields fill; failures from libjpeg and libpng go through tables of their own.
 * Other text is kept, except that a known system error at its end is translated. A message without
 * a translation keeps its original words, so the cause is not lost.
 */
#include "conversion/ConverterReason.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <regex>
#include <utility>
#include <vector>

#include "imaging/Failure.h"
#include "imaging/FailureText.h"
#include "system/ChildProcess.h"

namespace {

using imaging::Failure;

// The errors a file operation meets, by number.
const std::pair<int, const char*> kSystemErrors[] = {
    {ENOENT, "fichier ou dossier introuvable"},
    {EACCES, "permission refusée"},
    {EPERM, "opération non permise"},
    {ENOSPC, "plus de place sur le disque"},
    {EDQUOT, "quota de disque dépassé"},
    {EFBIG, "fichier trop grand"},
    {EROFS, "système de fichiers en lecture seule"},
    {EIO, "erreur d'entrée-sortie"},
    {EISDIR, "c'est un dossier"},
    {ENOTDIR, "un élément du chemin n'est pas un dossier"},
    {ENAMETOOLONG, "nom de fichier trop long"},
    {ELOOP, "trop de niveaux de liens symboliques"},
    {EMFILE, "trop de fichiers ouverts"},
    {ENOMEM, "pas assez de mémoire"},
    {EXDEV, "lien entre deux systèmes de fichiers"},
    {EBUSY, "périphérique ou ressource occupé"},
    {ETXTBSY, "fichier exécutable occupé"},
    {ESTALE, "référence de fichier périmée"},
    {ENXIO, "périphérique ou adresse introuvable"},
    {EINTR, "appel système interrompu"},
};

// An error the table does not know stays as the system says it.
std::string FrenchSystemError(int error)
{
    for (const auto& [number, french] : kSystemErrors)
        if (number == error)
            return french;
    // The text is copied into the returned string here, before a later strerror call can overwrite
    // its buffer.
    return std::strerror(error);
}

// The French of each failure, a pattern of its fields (FailureText.h).
// Every code has one: the compiler warns of a code left out.
const char* FrenchPattern(Failure code)
{
    // There is no default label on purpose: one would silence the compiler's warning about a
    // missing code.
    switch (code) {
    case Failure::None:
        // Empty but not null, so ReadFailureLine's test for a known code lets it through.
        return "";
    case Failure::UnknownFormat:
        return "format d'image inconnu";
    case Failure::IsAFolder:
        return "est un dossier";
    case Failure::NotARegularFile:
        return "n'est pas un fichier ordinaire";
    case Failure::FileTooLarge:
        return "fichier trop grand";
    case Failure::NoMemoryToReadBytes:
        return "pas assez de mémoire pour en lire les {0} octets";
    case Failure::NoMemoryToReadFile:
        return "pas assez de mémoire pour lire le fichier";
    case Failure::NotEnoughMemory:
        return "pas assez de mémoire pour une image de {0} × {1}";
    case Failure::LargerThanLimit:
        return "{0} : l'image de {1} × {2} pixels dépasse la limite de {3} pixels";
    case Failure::SystemError:
        return "{0e}";
    case Failure::IsReadOnly:
        return "est en lecture seule";
    case Failure::CannotWrite:
        // The "e" marks a field that is a system error number, worded by the FrenchSystemError
        // that FrenchFailure passes along. With ENOSPC the text ends in "plus de place sur le
        // disque".
        return "écriture impossible : {0e}";
    case Failure::CannotCreateFile:
        return "impossible de créer un fichier dans son dossier : {0e}";
    case Failure::CannotSetPermissions:
        return "impossible de régler les droits d'accès : {0e}";
    case Failure::CannotSetDate:
        return "impossible de régler la date du fichier : {0e}";
    case Failure::CannotReplace:
        return "impossible de remplacer le fichier : {0e}";
    case Failure::CannotPlace:
        return "impossible de placer le fichier : {0e}";
    case Failure::NotReplaced:
        return "existe déjà et n'est pas remplacé";
    case Failure::UnsupportedChannelCount:
        return "nombre de canaux non pris en charge";
    case Failure::EmptyPicture:
        return "image vide ou incohérente";
    case Failure::TargetOutOfRange:
        return "taille demandée de {0} × {1} hors limites";
    case Failure::TargetTooLarge:
        return "la taille demandée de {0} × {1} dépasse la limite de {2} pixels";
    case Failure::IntermediateTooLarge:
        // Seven fields, in pairs of width and height: the starting size, the requested size, the
        // intermediate size, then the pixel limit alone.
        return "passer de {0} × {1} à {2} × {3} demande une image intermédiaire de {4} × {5} pixels, plus grande "
               "que la limite de {6} pixels";
    case Failure::PaletteColourCount:
        return "palette : le nombre de couleurs doit être de 2 à 256";
    case Failure::PaletteInvalidPicture:
        return "palette : image invalide";
    case Failure::PaletteCountFailed:
        return "palette : nombre de couleurs refusé (erreur {0} de libimagequant)";
    case Failure::PaletteQuantiseFailed:
        return "palette : échec de la réduction des couleurs (erreur {0} de libimagequant)";
    case Failure::PaletteRemapFailed:
        return "palette : échec de la renumérotation des pixels (erreur {0} de libimagequant)";
    case Failure::JpegEmpty:
        return "JPEG : fichier vide";
    case Failure::JpegTooShort:
        return "JPEG : {0} octets ne peuvent pas contenir une image de {1} × {2} pixels";
    case Failure::JpegTooManyScans:
        return "JPEG : plus de {0} passes progressives";
    case Failure::JpegInvalidToEncode:
        return "JPEG : image à encoder invalide";
    case Failure::JpegTooLarge:
        return "JPEG : image trop grande pour le format JPEG";
    case Failure::JpegIccTooLarge:
        return "JPEG : profil ICC trop grand";
    case Failure::JpegNoRows:
        return "JPEG : aucune ligne décodée";
    case Failure::JpegSystemError:
        return "JPEG : {0e}";
    case Failure::JpegLibrary:
        // Needed here only to be non-null: FrenchFailure sends this code to JpegPattern and does
        // not fill this text.
        return "{3}"; // by the name of libjpeg's code, in JpegPattern
    case Failure::PngTooShort:
        return "PNG : {0} octets de données ne peuvent pas contenir une image de {1} × {2} pixels";
    case Failure::PngPixelLayout:
        return "PNG : disposition des pixels inattendue";
    case Failure::PngInvalidToEncode:
        return "PNG : image à encoder invalide";
    case Failure::PngColourCount:
        return "PNG : le nombre de couleurs doit être 0 ou de 2 à 256";
    case Failure::PngCompressionLevel:
        return "PNG : le niveau de compression doit être de 0 à 9";
    case Failure::PngLibrary:
        // Also only a non-null mark, as FrenchFailure hands field 0 to PngFrench instead.
        return "{0}"; // by libpng's words, in PngFrench
    case Failure::TgaNoData:
        return "TGA : aucune donnée d'image (type d'image 0)";
    case Failure::TgaUnknownType:
        return "TGA : type d'image {0} inconnu";
    case Failure::TgaUnknownMapType:
        return "TGA : type de palette {0} inconnu";
    case Failure::TgaEmpty:
        return "TGA : l'image de {0} × {1} pixels est vide";
    case Failure::TgaBadDepth:
        return "TGA : une image de type {0} ne peut pas avoir {1} bits par pixel";
    case Failure::TgaNoMap:
        return "TGA : image à palette sans palette";
    case Failure::TgaMapDepth:
        return "TGA : entrées de palette de {0} bits non prises en charge (15, 16, 24 ou 32)";
    case Failure::TgaTruncated:
        return "fichier TGA tronqué";
    case Failure::TgaIndexOutside:
        return "TGA : l'indice de couleur {0} est hors de la palette (entrées {1} à {2})";
    case Failure::TgaRunPastEnd:
        return "TGA : un paquet compressé dépasse le dernier pixel";
    case Failure::TgaShortHeader:
        return "TGA : fichier plus court que son en-tête de 18 octets";
    case Failure::UnexpectedArgument:
        return "argument inattendu « {0} » (le chemin de l'image doit venir en dernier)";
    case Failure::GivenTwice:
        return "{0} est donné deux fois";
    case Failure::UnknownOutFormat:
        return "-out : format inconnu « {0} » (jpeg ou png)";
    case Failure::EmptyOutputPath:
        return "-o : le chemin du résultat est vide";
    case Failure::NeedsValue:
        return "{0} : valeur manquante";
    case Failure::NotAWholeNumber:
        // Field 0 is the option and field 1 the value as typed: "-q" and "8x" give "-q : « 8x »
        // n'est pas un nombre entier".
        return "{0} : « {1} » n'est pas un nombre entier";
    case Failure::OutOfRange:
        return "{0} : {1} est hors de l'intervalle de {2} à {3}";
    case Failure::UnknownFilter:
        return "-rtype : filtre inconnu « {0} » (linear, cubic, lanczos, box ou nearest)";
    case Failure::UnknownMarkKind:
        return "-mark : genre inconnu « {0} » (large ou thumbnail)";
    case Failure::UnknownOption:
        return "option inconnue « {0} »";
    case Failure::NoArguments:
        return "aucun argument (nconvert -h affiche l'aide)";
    case Failure::NoSource:
        return "aucun chemin d'image (il doit venir en dernier)";
    case Failure::OutRequired:
        return "-out est obligatoire (jpeg ou png)";
    case Failure::OutputRequired:
        return "-o est obligatoire (le chemin du résultat)";
    }
    // Reached by a number that matches no label. ReadFailureLine relies on this null to refuse a
    // line whose code is unknown here.
    return nullptr;
}

// libjpeg's common messages by the name of their code, in French: a
// pattern of the failure's fields (the code's name, its two numbers, its
// English words). Any other keeps libjpeg's words in a French frame.
const std::pair<const char*, const char*> kJpegMessages[] = {
    {"JWRN_JPEG_EOF", "fichier JPEG tronqué"},
    {"JERR_INPUT_EOF", "fichier JPEG tronqué"},
    {"JERR_INPUT_EMPTY", "JPEG : fichier vide"},
    {"JERR_NO_SOI", "ce n'est pas un fichier JPEG (il commence par {1x} {2x})"},
    {"JWRN_HIT_MARKER", "données JPEG endommagées : fin prématurée d'un segment de données"},
    {"JWRN_HUFF_BAD_CODE", "données JPEG endommagées : code de Huffman erroné"},
    {"JWRN_ARITH_BAD_CODE", "données JPEG endommagées : code arithmétique erroné"},
    {"JWRN_BOGUS_ICC", "données JPEG endommagées : marqueur ICC erroné"},
    {"JWRN_MUST_RESYNC", "données JPEG endommagées : marqueur {1x} trouvé au lieu de RST{2}"},
    {"JWRN_EXTRANEOUS_DATA", "données JPEG endommagées : {1} octets en trop avant le marqueur {2x}"},
    {"JERR_SOI_DUPLICATE", "structure de fichier JPEG invalide : deux marqueurs SOI"},
    {"JERR_SOF_DUPLICATE", "structure de fichier JPEG invalide : deux marqueurs SOF"},
    {"JERR_SOF_NO_SOS", "structure de fichier JPEG invalide : marqueur SOS manquant"},
    {"JERR_SOS_NO_SOF", "structure de fichier JPEG invalide : marqueur SOS avant le marqueur SOF"},
    {"JERR_SOF_UNSUPPORTED", "JPEG : procédé non pris en charge (SOF de type {1x})"},
    {"JERR_UNKNOWN_MARKER", "JPEG : type de marqueur {1x} non pris en charge"},
    {"JERR_BAD_LENGTH", "JPEG : longueur de marqueur erronée"},
    {"JERR_BAD_HUFF_TABLE", "JPEG : définition de table de Huffman erronée"},
    {"JERR_NO_HUFF_TABLE", "JPEG : table de Huffman {1x} non définie"},
    {"JERR_NO_QUANT_TABLE", "JPEG : table de quantification {1x} non définie"},
    {"JERR_DQT_INDEX", "JPEG : index DQT erroné ({1})"},
    {"JERR_DHT_INDEX", "JPEG : index DHT erroné ({1})"},
    {"JERR_DAC_INDEX", "JPEG : index DAC erroné ({1})"},
    {"JERR_BAD_SAMPLING", "JPEG : facteurs d'échantillonnage erronés"},
    {"JERR_BAD_J_COLORSPACE", "JPEG : espace de couleurs erroné"},
    {"JERR_EMPTY_IMAGE", "JPEG : image vide (DNL non pris en charge)"},
    {"JERR_NO_IMAGE", "JPEG : le fichier ne contient aucune image"},
    {"JERR_IMAGE_TOO_BIG", "JPEG : la plus grande dimension prise en charge est de {1} pixels"},
    {"JERR_BAD_PRECISION", "JPEG : précision de {1} bits non prise en charge"},
    {"JERR_BAD_COMPONENT_ID", "JPEG : identifiant de composante {1} invalide dans SOS"},
    {"JERR_COMPONENT_COUNT", "JPEG : trop de composantes de couleur ({1}, au plus {2})"},
    {"JWRN_NOT_SEQUENTIAL", "JPEG : paramètres SOS invalides pour un JPEG séquentiel"},
    {"JWRN_BOGUS_PROGRESSION", "JPEG : séquence progressive incohérente (composante {1}, coefficient {2})"},
    {"JERR_CONVERSION_NOTIMPL", "JPEG : conversion de couleurs non prise en charge"},
    {"JERR_ARITH_NOTIMPL", "JPEG : codage arithmétique non pris en charge"},
    {"JERR_BAD_DCT_COEF", "JPEG : coefficient DCT hors limites"},
};

// The name must match a table entry exactly. The pattern returned still has its places to fill:
// JERR_BAD_PRECISION with 12 as field 1 gives "JPEG : précision de 12 bits non prise en charge".
const char* JpegPattern(const std::string& name)
{
    for (const auto& [code, french] : kJpegMessages)
        if (name == code)
            return french;
    // An empty name ends here too, which is what FrenchFailure passes when the line brought no
    // fields.
    return "erreur JPEG : {3}";
}

// libpng's messages (and zlib's, after the chunk) have no codes: the common
// ones are known by their English, a whole-text pattern, with the French as
// a format of its groups ($1, $2…). Any other keeps libpng's words in a
// French frame.
struct PngMessage {
    // A regular expression, so literal parentheses in a message have to be escaped.
    const char* english;
    // Goes through match.format, where "$" introduces a group; a group used here must exist in the
    // pattern beside it.
    const char* french;
};

// The first pattern that matches wins, so the catch-all "(.+)" has to stay last: an entry placed
// after it would not be reached. Because the whole text must match, "(\w{4}): invalid" does not
// take "IDAT: invalid block type" away from the longer IDAT entry below it.
const PngMessage kPngMessages[] = {
    {R"(truncated file)", "fichier PNG tronqué"},
    {R"(Not a PNG file)", "ce n'est pas un fichier PNG"},
    {R"(PNG file corrupted by ASCII conversion)", "fichier PNG abîmé par une conversion en texte"},
    {R"((\w{4}): CRC error)", "données PNG endommagées : somme de contrôle erronée dans le bloc $1"},
    {R"(Not enough image data)", "PNG : données d'image incomplètes"},
    {R"(Too much image data)", "PNG : trop de données d'image"},
    {R"(Invalid IHDR data)", "PNG : en-tête IHDR invalide"},
    {R"(bad adaptive filter value)", "données PNG endommagées : valeur de filtre erronée"},
    {R"((\w{4}): Missing IHDR before (\w{4}))", "PNG : bloc $2 avant l'en-tête IHDR"},
    {R"((\w{4}): out of place)", "PNG : bloc $1 mal placé"},
    {R"((\w{4}): duplicate)", "PNG : bloc $1 en double"},
    {R"((\w{4}): invalid)", "PNG : bloc $1 invalide"},
    {R"((\w{4}): bad header \(invalid type\))", "PNG : en-tête de bloc invalide ($1)"},
    {R"((\w{4}): chunk data is too large)", "PNG : bloc $1 trop grand"},
    {R"(IDAT: (incorrect header check|invalid block type|invalid stored block lengths|invalid code lengths set|)"
     R"(invalid bit length repeat|invalid literal/lengths set|invalid distances set|invalid literal/length code|)"
     R"(invalid distance code|invalid distance too far back|incorrect data check|unknown compression method|)"
     R"(too many length or distance symbols|invalid code -- missing end-of-block|invalid window size))",
     "données PNG endommagées : données d'image compressées illisibles ($1)"},
    {R"((.+))", "erreur PNG : $1"},
};

std::string PngFrench(const std::string& text)
{
    // Compiled once, on the first call, because building a regular expression costs far more than
    // matching a short message. A malformed pattern in the table would throw from that first call.
    static const std::vector<std::regex> compiled = [] {
        std::vector<std::regex> all;
        for (const PngMessage& message : kPngMessages)
            all.emplace_back(message.english);
        return all;
    }();
    // One index serves both lists, as the patterns were compiled in table order. "IDAT: CRC error"
    // fails the first three and matches the fourth with $1 as "IDAT", giving "données PNG
    // endommagées : somme de contrôle erronée dans le bloc IDAT".
    for (std::size_t i = 0; i < compiled.size(); ++i)
        if (std::smatch match; std::regex_match(text, match, compiled[i]))
            return match.format(kPngMessages[i].french);
    // Only text that "(.+)" cannot match gets this far: an empty one, or one holding a line break.
    return text;
}

// A field of the line's head as it was before the converter escaped its
// blanks and colons; its control bytes stay escaped, fit for one line.
std::string Unescaped(const std::string& field)
{
    std::string out;
    // One pass from left to right, so text already restored is not read as an escape again:
    // "a\x20b\x3Ac" becomes "a b:c".
    for (std::size_t i = 0; i < field.size(); ++i) {
        // compare() stops at the end of the field, so an escape cut short there does not match and
        // is copied as it is.
        if (field.compare(i, 4, "\\x20") == 0 || field.compare(i, 4, "\\x3A") == 0) {
            // The fourth character tells the two escapes apart: "0" ends \x20, the blank, and "A"
            // ends \x3A, the colon.
            out += field[i + 3] == '0' ? ' ' : ':';
            // Three here and one from the loop step over the four characters of the escape.
            i += 3;
        } else if (field.compare(i, 2, "\\\\") == 0) {
            // A doubled backslash is copied and passed over as a pair. Otherwise its second half,
            // followed by "x20", would be mistaken for an escaped blank.
            out += "\\\\";
            ++i;
        } else {
            out += field[i];
        }
    }
    return out;
}

// The converter's failure line read back: its code, subject and fields.
struct FailureLine {
    // Holds a code FrenchPattern knows once ReadFailureLine has returned it.
    Failure code = Failure::None;
    // One of "<", ">" and "-"; only ">" changes the French text, by putting the output path before
    // it.
    char subject = '-';
    // What followed the subject mark, unescaped; empty when the mark stood alone.
    std::string output;
    // In the order of the line, since the patterns refer to them by position.
    std::vector<std::string> fields;
};

std::optional<FailureLine> ReadFailureLine(const std::string& line)
{
    static const std::string kStart = "nconvert: E";
    // The search begins after the prefix, which contains a ": " of its own. Blanks and colons
    // inside fields are escaped, so the first one found ends the head.
    const std::size_t headEnd = line.find(": ", kStart.size());
    if (!line.starts_with(kStart) || headEnd == std::string::npos)
        return std::nullopt;
    std::vector<std::string> tokens;
    // The loop runs up to and including headEnd, so an empty last field still counts as a token,
    // as does one between two blanks, and later fields keep their positions. It also makes sure
    // there is at least one token for tokens[0] below.
    for (std::size_t at = kStart.size(); at <= headEnd;) {
        // When no blank is left, find gives npos, the largest value, and min falls back to the end
        // of the head; a blank in the words after it is cut off the same way.
        const std::size_t blank = std::min(line.find(' ', at), headEnd);
        tokens.push_back(line.substr(at, blank - at));
        at = blank + 1;
    }
    char* end = nullptr;
    const long code = std::strtol(tokens[0].c_str(), &end, 10);
    // The number must fill its token: "12x" leaves end on the "x". An empty token needs its own
    // test, since strtol stops at its terminator as if all had been read. The count is tested
    // first because tokens[1] is read after it.
    if (tokens.size() < 2 || tokens[0].empty() || *end != '\0' || tokens[1].empty() ||
        std::string("<>-").find(tokens[1][0]) == std::string::npos)
        return std::nullopt;
    FailureLine failure;
    failure.code = static_cast<Failure>(code);
    // Refused before anything is filled in, so a code without a French pattern keeps the
    // converter's own words.
    if (FrenchPattern(failure.code) == nullptr)
        return std::nullopt;
    failure.subject = tokens[1][0];
    failure.output = Unescaped(tokens[1].substr(1));
    // Tokens 0 and 1 were the code and the subject, so token 2 becomes field 0 of the patterns.
    for (std::size_t i = 2; i < tokens.size(); ++i)
        failure.fields.push_back(Unescaped(tokens[i]));
    return failure;
}

// `path` with a folder passed as a descriptor named as the user knows it.
std::string WithFolderNamed(const std::string& path, const std::vector<std::string>& folders)
{
    // The folders must be in the order their descriptors were passed, as the index alone links
    // them. What follows the passed path is appended unchanged: "/out.png" behind folder 0's
    // passed path, with "/photos" as its name, gives "/photos/out.png".
    for (std::size_t i = 0; i < folders.size(); ++i)
        if (const std::string passed = sys::ChildProcess::PassedFolderPath(static_cast<int>(i));
            path.starts_with(passed))
            return folders[i] + path.substr(passed.size());
    // A path under no passed folder is already one the user knows.
    return path;
}

std::string FrenchFailure(const FailureLine& failure, const std::vector<std::string>& passedFolders)
{
    // A library's failure is told apart by its first field: libjpeg's code
    // name, libpng's words.
    const std::string first = failure.fields.empty() ? std::string() : failure.fields[0];
    // libpng's text comes back finished from PngFrench and is not filled again, so braces in its
    // words stay literal. libjpeg's pattern is chosen by name first, then filled from the same
    // fields as the ordinary ones.
    std::string french;
    if (failure.code == Failure::PngLibrary)
        french = PngFrench(first);
    else if (failure.code == Failure::JpegLibrary)
        french = imaging::FillFailureText(JpegPattern(first), failure.fields, FrenchSystemError);
    else
        french = imaging::FillFailureText(FrenchPattern(failure.code), failure.fields, FrenchSystemError);
    // The output gets named, as in "out.png : existe déjà et n'est pas remplacé".
    if (failure.subject == '>')
        return WithFolderNamed(failure.output, passedFolders) + " : " + french;
    // For "<" and "-" the text stands without a path.
    return french;
}

// A reason of our own that ends in a system error the program's language
// left in English, with that error in French.
std::string WithSystemErrorInFrench(const std::string& reason)
{
    // Tries the whole reason first, then what follows each ": " in turn. In "le convertisseur ne
    // démarre pas : No such file or directory" the second try matches ENOENT, and the end becomes
    // "fichier ou dossier introuvable". A tail must equal the system's message entirely, so a path
    // or remark after the error leaves the reason as it was.
    for (std::size_t at = 0; at != std::string::npos;) {
        const std::string tail = reason.substr(at);
        for (const auto& [number, french] : kSystemErrors)
            if (tail == std::strerror(number))
                return reason.substr(0, at) + french;
        at = reason.find(": ", at);
        // Adding 2 to npos would wrap round to 1, and the search would begin again without end.
        if (at != std::string::npos)
            at += 2;
    }
    return reason;
}

} // namespace

// Takes the converter's last line or a reason worded by this program. The folders matter only for
// a coded line, whose output path may go through a passed descriptor.
std::string FrenchConverterReason(const std::string& reason, const std::vector<std::string>& passedFolders)
{
    if (const std::optional<FailureLine> failure = ReadFailureLine(reason))
        return FrenchFailure(*failure, passedFolders);
    // A reason already in French passes through unchanged unless its end is a system message from
    // the table.
    return WithSystemErrorInFrench(reason);
}
