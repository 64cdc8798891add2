#include "conversion/ConverterReason.h"

#include <optional>
#include <regex>
#include <utility>
#include <vector>

namespace {

// What the C library says of an error number (strerror, untranslated in
// the static converter), for the errors a file operation meets.
const std::pair<const char*, const char*> kSystemErrors[] = {
    {"No such file or directory", "fichier ou dossier introuvable"},
    {"Permission denied", "permission refusée"},
    {"Operation not permitted", "opération non permise"},
    {"No space left on device", "plus de place sur le disque"},
    {"Disk quota exceeded", "quota de disque dépassé"},
    {"File too large", "fichier trop grand"},
    {"Read-only file system", "système de fichiers en lecture seule"},
    {"Input/output error", "erreur d'entrée-sortie"},
    {"Is a directory", "c'est un dossier"},
    {"Not a directory", "un élément du chemin n'est pas un dossier"},
    {"File name too long", "nom de fichier trop long"},
    {"Too many levels of symbolic links", "trop de niveaux de liens symboliques"},
    {"Too many open files", "trop de fichiers ouverts"},
    {"Cannot allocate memory", "pas assez de mémoire"},
    {"Invalid cross-device link", "lien entre deux systèmes de fichiers"},
    {"Device or resource busy", "périphérique ou ressource occupé"},
    {"Text file busy", "fichier exécutable occupé"},
    {"Stale file handle", "référence de fichier périmée"},
    {"No such device or address", "périphérique ou adresse introuvable"},
    {"Interrupted system call", "appel système interrompu"},
};

std::optional<std::string> FrenchSystemError(const std::string& text)
{
    for (const auto& [english, french] : kSystemErrors)
        if (text == english)
            return french;
    return std::nullopt;
}

// One message: its English form as a whole-text pattern, its French as a
// format of the pattern's groups ($1, $2…). With `endsInSystemError`, the
// last group is a system error, put in French and appended.
struct Message {
    const char* english;
    const char* french;
    bool endsInSystemError = false;
};

// The converter's own messages, then libjpeg's and libpng's common ones,
// then the frames for the rest of those two libraries'. The first that
// matches wins.
const Message kMessages[] = {
    // Reading the source.
    {R"(unknown (?:image|picture) format)", "format d'image inconnu"},
    {R"(is a folder)", "est un dossier"},
    {R"(is not a regular file|not a regular file)", "n'est pas un fichier ordinaire"},
    {R"(file too large)", "fichier trop grand"},
    {R"(not enough memory to read its (\d+) bytes)", "pas assez de mémoire pour en lire les $1 octets"},
    {R"(not enough memory for a (\d+) × (\d+) picture)", "pas assez de mémoire pour une image de $1 × $2"},
    {R"((JPEG|PNG|TGA): picture of (\d+) x (\d+) pixels is larger than the limit of (\d+) pixels)",
     "$1 : l'image de $2 × $3 pixels dépasse la limite de $4 pixels"},
    // Writing the result.
    {R"(is read-only)", "est en lecture seule"},
    {R"(cannot write: (.+))", "écriture impossible : ", true},
    {R"(cannot create a file in its folder: (.+))", "impossible de créer un fichier dans son dossier : ", true},
    {R"(cannot set permissions: (.+))", "impossible de régler les droits d'accès : ", true},
    {R"(cannot set the date: (.+))", "impossible de régler la date du fichier : ", true},
    {R"(cannot flush to disk: (.+))", "impossible d'inscrire le fichier sur le disque : ", true},
    {R"(cannot replace: (.+))", "impossible de remplacer le fichier : ", true},
    {R"(cannot place: (.+))", "impossible de placer le fichier : ", true},
    {R"(exists already and is not replaced)", "existe déjà et n'est pas remplacé"},
    // Resizing and the palette.
    {R"(unsupported channel count)", "nombre de canaux non pris en charge"},
    {R"(empty or inconsistent picture)", "image vide ou incohérente"},
    {R"(target size (\d+) x (\d+) out of range)", "taille demandée de $1 × $2 hors limites"},
    {R"(target size (\d+) x (\d+) is larger than the limit of (\d+) pixels)",
     "la taille demandée de $1 × $2 dépasse la limite de $3 pixels"},
    {R"(resizing (\d+) x (\d+) to (\d+) x (\d+) needs an intermediate picture of (\d+) x (\d+) pixels, larger than )"
     R"(the limit of (\d+) pixels)",
     "passer de $1 × $2 à $3 × $4 demande une image intermédiaire de $5 × $6 pixels, plus grande que la limite de $7 "
     "pixels"},
    {R"(palette: colour count must be 2 to 256)", "palette : le nombre de couleurs doit être de 2 à 256"},
    {R"(palette: invalid picture)", "palette : image invalide"},
    {R"(palette: colour count failed \(libimagequant error (-?\d+)\))",
     "palette : nombre de couleurs refusé (erreur $1 de libimagequant)"},
    {R"(palette: quantisation failed \(libimagequant error (-?\d+)\))",
     "palette : échec de la réduction des couleurs (erreur $1 de libimagequant)"},
    {R"(palette: remapping failed \(libimagequant error (-?\d+)\))",
     "palette : échec de la renumérotation des pixels (erreur $1 de libimagequant)"},
    // The command line (settings whose text is no number, say).
    {R"(unexpected argument '(.*)' \(the source path must be the last argument\))",
     "argument inattendu « $1 » (le chemin de l'image doit venir en dernier)"},
    {R"((-\w+) is given twice)", "$1 est donné deux fois"},
    {R"(-out: unknown format '(.*)' \(jpeg or png\))", "-out : format inconnu « $1 » (jpeg ou png)"},
    {R"(-o: the output path is empty)", "-o : le chemin du résultat est vide"},
    {R"((-\w+(?: width| height)?) needs a value)", "$1 : valeur manquante"},
    {R"((-\w+(?: width| height)?): '(.*)' is not a whole number)", "$1 : « $2 » n'est pas un nombre entier"},
    {R"((-\w+(?: width| height)?): (\S+) is out of range (-?\d+)\.\.(-?\d+))",
     "$1 : $2 est hors de l'intervalle de $3 à $4"},
    {R"(-rtype: unknown filter '(.*)' \(linear, cubic, lanczos, box or nearest\))",
     "-rtype : filtre inconnu « $1 » (linear, cubic, lanczos, box ou nearest)"},
    {R"(unknown option '(.*)')", "option inconnue « $1 »"},
    {R"(no arguments \(nconvert -h shows the usage\))", "aucun argument (nconvert -h affiche l'aide)"},
    {R"(no source path \(it must be the last argument\))", "aucun chemin d'image (il doit venir en dernier)"},
    {R"(-out is required \(jpeg or png\))", "-out est obligatoire (jpeg ou png)"},
    {R"(-o is required \(the output path\))", "-o est obligatoire (le chemin du résultat)"},
    // The JPEG codec: ours, then libjpeg's.
    {R"(JPEG: empty file)", "JPEG : fichier vide"},
    {R"(JPEG: (\d+) bytes cannot hold a picture of (\d+) x (\d+) pixels)",
     "JPEG : $1 octets ne peuvent pas contenir une image de $2 × $3 pixels"},
    {R"(JPEG: more than (\d+) progressive scans)", "JPEG : plus de $1 passes progressives"},
    {R"(JPEG: invalid picture to encode)", "JPEG : image à encoder invalide"},
    {R"(JPEG: picture too large for JPEG)", "JPEG : image trop grande pour le format JPEG"},
    {R"(JPEG: ICC profile too large)", "JPEG : profil ICC trop grand"},
    {R"(JPEG: Premature end of JPEG file)", "fichier JPEG tronqué"},
    {R"(JPEG: Premature end of input file)", "fichier JPEG tronqué"},
    {R"(JPEG: Empty input file)", "JPEG : fichier vide"},
    {R"(JPEG: Not a JPEG file: starts with (0x[0-9a-f]+) (0x[0-9a-f]+))",
     "ce n'est pas un fichier JPEG (il commence par $1 $2)"},
    {R"(JPEG: Corrupt JPEG data: premature end of data segment)",
     "données JPEG endommagées : fin prématurée d'un segment de données"},
    {R"(JPEG: Corrupt JPEG data: bad Huffman code)", "données JPEG endommagées : code de Huffman erroné"},
    {R"(JPEG: Corrupt JPEG data: bad arithmetic code)", "données JPEG endommagées : code arithmétique erroné"},
    {R"(JPEG: Corrupt JPEG data: bad ICC marker)", "données JPEG endommagées : marqueur ICC erroné"},
    {R"(JPEG: Corrupt JPEG data: found marker (0x[0-9a-f]+) instead of RST(\d+))",
     "données JPEG endommagées : marqueur $1 trouvé au lieu de RST$2"},
    {R"(JPEG: Corrupt JPEG data: (\d+) extraneous bytes before marker (0x[0-9a-f]+))",
     "données JPEG endommagées : $1 octets en trop avant le marqueur $2"},
    {R"(JPEG: Invalid JPEG file structure: two SOI markers)",
     "structure de fichier JPEG invalide : deux marqueurs SOI"},
    {R"(JPEG: Invalid JPEG file structure: two SOF markers)",
     "structure de fichier JPEG invalide : deux marqueurs SOF"},
    {R"(JPEG: Invalid JPEG file structure: missing SOS marker)",
     "structure de fichier JPEG invalide : marqueur SOS manquant"},
    {R"(JPEG: Invalid JPEG file structure: SOS before SOF)",
     "structure de fichier JPEG invalide : marqueur SOS avant le marqueur SOF"},
    {R"(JPEG: Unsupported JPEG process: SOF type (0x[0-9a-f]+))", "JPEG : procédé non pris en charge (SOF de type $1)"},
    {R"(JPEG: Unsupported marker type (0x[0-9a-f]+))", "JPEG : type de marqueur $1 non pris en charge"},
    {R"(JPEG: Bogus marker length)", "JPEG : longueur de marqueur erronée"},
    {R"(JPEG: Bogus Huffman table definition)", "JPEG : définition de table de Huffman erronée"},
    {R"(JPEG: Huffman table (0x[0-9a-f]+) was not defined)", "JPEG : table de Huffman $1 non définie"},
    {R"(JPEG: Quantization table (0x[0-9a-f]+) was not defined)", "JPEG : table de quantification $1 non définie"},
    {R"(JPEG: Bogus (DQT|DHT|DAC) index (\d+))", "JPEG : index $1 erroné ($2)"},
    {R"(JPEG: Bogus sampling factors)", "JPEG : facteurs d'échantillonnage erronés"},
    {R"(JPEG: Bogus JPEG colorspace)", "JPEG : espace de couleurs erroné"},
    {R"(JPEG: Empty JPEG image \(DNL not supported\))", "JPEG : image vide (DNL non pris en charge)"},
    {R"(JPEG: JPEG datastream contains no image)", "JPEG : le fichier ne contient aucune image"},
    {R"(JPEG: Maximum supported image dimension is (\d+) pixels)",
     "JPEG : la plus grande dimension prise en charge est de $1 pixels"},
    {R"(JPEG: Unsupported JPEG data precision (\d+))", "JPEG : précision de $1 bits non prise en charge"},
    {R"(JPEG: Invalid component ID (\d+) in SOS)", "JPEG : identifiant de composante $1 invalide dans SOS"},
    {R"(JPEG: Too many color components: (\d+), max (\d+))", "JPEG : trop de composantes de couleur ($1, au plus $2)"},
    {R"(JPEG: Invalid SOS parameters for sequential JPEG)", "JPEG : paramètres SOS invalides pour un JPEG séquentiel"},
    {R"(JPEG: Inconsistent progression sequence for component (\d+) coefficient (\d+))",
     "JPEG : séquence progressive incohérente (composante $1, coefficient $2)"},
    {R"(JPEG: Unsupported color conversion request)", "JPEG : conversion de couleurs non prise en charge"},
    {R"(JPEG: Sorry, arithmetic coding is not implemented)", "JPEG : codage arithmétique non pris en charge"},
    {R"(JPEG: DCT coefficient out of range)", "JPEG : coefficient DCT hors limites"},
    // The PNG codec: ours, then libpng's (and zlib's, after the chunk).
    {R"(PNG: truncated file)", "fichier PNG tronqué"},
    {R"(PNG: (\d+) bytes of data cannot hold a picture of (\d+) x (\d+) pixels)",
     "PNG : $1 octets de données ne peuvent pas contenir une image de $2 × $3 pixels"},
    {R"(PNG: unexpected pixel layout)", "PNG : disposition des pixels inattendue"},
    {R"(PNG: invalid picture to encode)", "PNG : image à encoder invalide"},
    {R"(PNG: colour count must be 0 or 2 to 256)", "PNG : le nombre de couleurs doit être 0 ou de 2 à 256"},
    {R"(PNG: compression level must be 0 to 9)", "PNG : le niveau de compression doit être de 0 à 9"},
    {R"(PNG: Not a PNG file)", "ce n'est pas un fichier PNG"},
    {R"(PNG: PNG file corrupted by ASCII conversion)", "fichier PNG abîmé par une conversion en texte"},
    {R"(PNG: (\w{4}): CRC error)", "données PNG endommagées : somme de contrôle erronée dans le bloc $1"},
    {R"(PNG: Not enough image data)", "PNG : données d'image incomplètes"},
    {R"(PNG: Too much image data)", "PNG : trop de données d'image"},
    {R"(PNG: Invalid IHDR data)", "PNG : en-tête IHDR invalide"},
    {R"(PNG: bad adaptive filter value)", "données PNG endommagées : valeur de filtre erronée"},
    {R"(PNG: (\w{4}): Missing IHDR before (\w{4}))", "PNG : bloc $2 avant l'en-tête IHDR"},
    {R"(PNG: (\w{4}): out of place)", "PNG : bloc $1 mal placé"},
    {R"(PNG: (\w{4}): duplicate)", "PNG : bloc $1 en double"},
    {R"(PNG: (\w{4}): invalid)", "PNG : bloc $1 invalide"},
    {R"(PNG: (\w{4}): bad header \(invalid type\))", "PNG : en-tête de bloc invalide ($1)"},
    {R"(PNG: (\w{4}): chunk data is too large)", "PNG : bloc $1 trop grand"},
    {R"(PNG: IDAT: (incorrect header check|invalid block type|invalid stored block lengths|invalid code lengths set|)"
     R"(invalid bit length repeat|invalid literal/lengths set|invalid distances set|invalid literal/length code|)"
     R"(invalid distance code|invalid distance too far back|incorrect data check|unknown compression method|)"
     R"(too many length or distance symbols|invalid code -- missing end-of-block|invalid window size))",
     "données PNG endommagées : données d'image compressées illisibles ($1)"},
    // Every other message of the two libraries, kept in its frame.
    {R"(JPEG: (.+))", "erreur JPEG : $1"},
    {R"(PNG: (.+))", "erreur PNG : $1"},
    // Our TGA decoder.
    {R"(TGA: no image data \(image type 0\))", "TGA : aucune donnée d'image (type d'image 0)"},
    {R"(TGA: unknown image type (\d+))", "TGA : type d'image $1 inconnu"},
    {R"(TGA: unknown colour map type (\d+))", "TGA : type de palette $1 inconnu"},
    {R"(TGA: picture of (\d+) x (\d+) pixels is empty)", "TGA : l'image de $1 × $2 pixels est vide"},
    {R"(TGA: image type (\d+) cannot have (\d+) bits per pixel)",
     "TGA : une image de type $1 ne peut pas avoir $2 bits par pixel"},
    {R"(TGA: colour-mapped picture has no colour map)", "TGA : image à palette sans palette"},
    {R"(TGA: colour map entries of (\d+) bits are not supported \(15, 16, 24 or 32\))",
     "TGA : entrées de palette de $1 bits non prises en charge (15, 16, 24 ou 32)"},
    {R"(TGA: file is truncated)", "fichier TGA tronqué"},
    {R"(TGA: colour index (\d+) is outside the colour map \(entries (\d+) to (\d+)\))",
     "TGA : l'indice de couleur $1 est hors de la palette (entrées $2 à $3)"},
    {R"(TGA: run-length packet runs past the last pixel)", "TGA : un paquet compressé dépasse le dernier pixel"},
    {R"(TGA: file is shorter than its 18-byte header)", "TGA : fichier plus court que son en-tête de 18 octets"},
};

struct CompiledMessage {
    std::regex english;
    const Message* message;
};

const std::vector<CompiledMessage>& Compiled()
{
    static const std::vector<CompiledMessage> compiled = [] {
        std::vector<CompiledMessage> all;
        for (const Message& message : kMessages)
            all.push_back({std::regex(message.english), &message});
        return all;
    }();
    return compiled;
}

// The French of a whole message, without a path in front.
std::optional<std::string> FrenchMessage(const std::string& text)
{
    for (const CompiledMessage& compiled : Compiled()) {
        std::smatch match;
        if (!std::regex_match(text, match, compiled.english))
            continue;
        std::string french = match.format(compiled.message->french);
        if (compiled.message->endsInSystemError) {
            const std::string error = match[match.size() - 1].str();
            french += FrenchSystemError(error).value_or(error);
        }
        return french;
    }
    return FrenchSystemError(text);
}

} // namespace

std::string FrenchConverterReason(const std::string& reason)
{
    if (std::optional<std::string> french = FrenchMessage(reason))
        return *french;
    // A path (or an action) in front, ended by ": ": the shortest one after
    // which a known message stands. A path may hold ": " itself.
    for (std::size_t colon = reason.find(": "); colon != std::string::npos; colon = reason.find(": ", colon + 1)) {
        if (std::optional<std::string> french = FrenchMessage(reason.substr(colon + 2))) {
            std::string front = reason.substr(0, colon);
            // French puts a blank before the colon, which ours already have.
            if (front.ends_with(' '))
                front.pop_back();
            return front + " : " + *french;
        }
    }
    return reason;
}
