#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conversion/ConverterReason.h"
#include "converter/Fixtures.h"
#include "imaging/TestPictures.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

using testing_support::Bytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

struct ReasonCase {
    const char* english;
    const char* french;
};

void PrintTo(const ReasonCase& c, std::ostream* os) { *os << c.english; }

class FrenchReason : public testing::TestWithParam<ReasonCase> {};

TEST_P(FrenchReason, IsWhatTheBoxShows) { EXPECT_EQ(FrenchConverterReason(GetParam().english), GetParam().french); }

INSTANTIATE_TEST_SUITE_P(
    ConvertersOwn, FrenchReason,
    testing::Values(
        ReasonCase{"unknown image format", "format d'image inconnu"}, ReasonCase{"is a folder", "est un dossier"},
        ReasonCase{"not a regular file", "n'est pas un fichier ordinaire"},
        ReasonCase{"file too large", "fichier trop grand"},
        ReasonCase{"cannot set the date: Operation not permitted",
                   "impossible de régler la date du fichier : opération non permise"},
        ReasonCase{"not enough memory to read its 123 bytes", "pas assez de mémoire pour en lire les 123 octets"},
        ReasonCase{"not enough memory for a 4000 × 3000 picture", "pas assez de mémoire pour une image de 4000 × 3000"},
        ReasonCase{"PNG: picture of 20000 x 20000 pixels is larger than the limit of 268435456 pixels",
                   "PNG : l'image de 20000 × 20000 pixels dépasse la limite de 268435456 pixels"},
        ReasonCase{
            "resizing 10 x 10 to 9 x 1048576 needs an intermediate picture of 10 x 1048576 pixels, larger than "
            "the limit of 268435456 pixels",
            "passer de 10 × 10 à 9 × 1048576 demande une image intermédiaire de 10 × 1048576 pixels, plus grande "
            "que la limite de 268435456 pixels"},
        ReasonCase{"palette: quantisation failed (libimagequant error 104)",
                   "palette : échec de la réduction des couleurs (erreur 104 de libimagequant)"},
        ReasonCase{"-q: 'abc' is not a whole number", "-q : « abc » n'est pas un nombre entier"},
        ReasonCase{"-resize width: 0 is out of range 1..1048576",
                   "-resize width : 0 est hors de l'intervalle de 1 à 1048576"},
        ReasonCase{"-colors needs a value", "-colors : valeur manquante"},
        ReasonCase{"-out: unknown format 'gif' (jpeg or png)", "-out : format inconnu « gif » (jpeg ou png)"},
        ReasonCase{"unknown option '-x'", "option inconnue « -x »"},
        ReasonCase{"TGA: colour index 9 is outside the colour map (entries 0 to 3)",
                   "TGA : l'indice de couleur 9 est hors de la palette (entrées 0 à 3)"},
        ReasonCase{"TGA: file is truncated", "fichier TGA tronqué"},
        ReasonCase{"JPEG: 12 bytes cannot hold a picture of 5000 x 5000 pixels",
                   "JPEG : 12 octets ne peuvent pas contenir une image de 5000 × 5000 pixels"},
        ReasonCase{"JPEG: more than 100 progressive scans", "JPEG : plus de 100 passes progressives"}));

INSTANTIATE_TEST_SUITE_P(
    Libraries, FrenchReason,
    testing::Values(
        ReasonCase{"JPEG: Premature end of JPEG file", "fichier JPEG tronqué"},
        ReasonCase{"JPEG: Not a JPEG file: starts with 0x89 0x50",
                   "ce n'est pas un fichier JPEG (il commence par 0x89 0x50)"},
        ReasonCase{"JPEG: Corrupt JPEG data: found marker 0xd9 instead of RST3",
                   "données JPEG endommagées : marqueur 0xd9 trouvé au lieu de RST3"},
        ReasonCase{"JPEG: Unsupported JPEG process: SOF type 0xc3",
                   "JPEG : procédé non pris en charge (SOF de type 0xc3)"},
        ReasonCase{"PNG: IHDR: CRC error", "données PNG endommagées : somme de contrôle erronée dans le bloc IHDR"},
        ReasonCase{"PNG: IDAT: invalid distance too far back",
                   "données PNG endommagées : données d'image compressées illisibles (invalid distance too far back)"},
        ReasonCase{"PNG: IEND: out of place", "PNG : bloc IEND mal placé"},
        // The rest keeps the library's words in a French frame.
        ReasonCase{"JPEG: Bogus virtual array access", "erreur JPEG : Bogus virtual array access"},
        ReasonCase{"PNG: sBIT: invalid", "PNG : bloc sBIT invalide"},
        ReasonCase{"PNG: internal error", "erreur PNG : internal error"}));

INSTANTIATE_TEST_SUITE_P(
    SystemErrors, FrenchReason,
    testing::Values(ReasonCase{"No such file or directory", "fichier ou dossier introuvable"},
                    ReasonCase{"/photos/out.jpg: cannot replace: Permission denied",
                               "/photos/out.jpg : impossible de remplacer le fichier : permission refusée"},
                    ReasonCase{"/photos/out.jpg: cannot write: No space left on device",
                               "/photos/out.jpg : écriture impossible : plus de place sur le disque"},
                    // An error the table does not know stays as the system says it.
                    ReasonCase{"/a.png: cannot write: Exec format error",
                               "/a.png : écriture impossible : Exec format error"},
                    // Our own reasons, with a system error the program's language may
                    // have left in English.
                    ReasonCase{"copie de l'original impossible : Permission denied",
                               "copie de l'original impossible : permission refusée"}));

INSTANTIATE_TEST_SUITE_P(PathsInFront, FrenchReason,
                         testing::Values(ReasonCase{"/photos/thumbnail/TN-a.jpg: is read-only",
                                                    "/photos/thumbnail/TN-a.jpg : est en lecture seule"},
                                         ReasonCase{"/photos/note: 2024.png: is a folder",
                                                    "/photos/note: 2024.png : est un dossier"},
                                         ReasonCase{"/photos/is a folder: x/a.png: PNG: Not a PNG file",
                                                    "/photos/is a folder: x/a.png : ce n'est pas un fichier PNG"}));

INSTANTIATE_TEST_SUITE_P(LeftAsTheyAre, FrenchReason,
                         testing::Values(ReasonCase{"le convertisseur s'est arrêté sur le signal 9",
                                                    "le convertisseur s'est arrêté sur le signal 9"},
                                         ReasonCase{"la copie « Original_a.jpg » existe déjà et n'est pas remplacée",
                                                    "la copie « Original_a.jpg » existe déjà et n'est pas remplacée"},
                                         ReasonCase{"something a stand-in said", "something a stand-in said"},
                                         ReasonCase{"", ""}));

// The real converter on broken files: every reason it gives is one the
// translation knows, so a reworded message in the converter shows here.
TEST(FrenchReasonOfTheConverter, CoversWhatItReallySays)
{
    const TempFolder temp;
    const Bytes jpeg = converter::test::JpegFixture(40, 30);
    WriteBytes(temp / "good.jpg", jpeg);
    WriteBytes(temp / "cut.jpg", Bytes(jpeg.begin(), jpeg.begin() + long(jpeg.size() / 2)));
    Bytes png = converter::test::PngFixture(imaging::test::Filled(8, 8, {10, 20, 30}));
    png[29] ^= 0xFF; // the header chunk's checksum
    WriteBytes(temp / "crc.png", png);
    WriteBytes(temp / "text.jpg", Bytes{'h', 'e', 'l', 'l', 'o'});
    WriteBytes(temp / "cut.tga", Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 8, 0, 24, 32, 1, 2, 3});
    const std::string out = temp / "out.jpg";
    const struct {
        std::vector<std::string> arguments;
        std::string french;
    } cases[] = {
        {{"-o", out, temp / "cut.jpg"}, "fichier JPEG tronqué"},
        {{"-o", out, temp / "crc.png"}, "données PNG endommagées : somme de contrôle erronée dans le bloc IHDR"},
        {{"-o", out, temp / "text.jpg"}, "format d'image inconnu"},
        {{"-o", out, temp / "cut.tga"}, "fichier TGA tronqué"},
        {{"-o", out, temp / "missing.jpg"}, "fichier ou dossier introuvable"},
        {{"-o", temp / "no/out.jpg", temp / "good.jpg"},
         temp / "no/out.jpg : impossible de créer un fichier dans son dossier : fichier ou dossier introuvable"},
        {{"-q", "abc", "-o", out, temp / "cut.jpg"}, "-q : « abc » n'est pas un nombre entier"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {TAVELUNE_BIN_DIR "/nconvert", "-out", "jpeg"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const testing_support::ProgramResult run = testing_support::RunProgram(argv, {}, std::nullopt, true);
        ASSERT_NE(run.exitCode, 0);
        ASSERT_TRUE(run.errors.ends_with("\n")) << run.errors;
        // The converter's name and its source in front, as the box strips them.
        std::string reason = run.errors.substr(0, run.errors.size() - 1);
        for (const std::string& front : {std::string("nconvert: "), c.arguments.back() + ": "})
            if (reason.starts_with(front))
                reason.erase(0, front.size());
        EXPECT_EQ(FrenchConverterReason(reason), c.french) << reason;
    }
}

} // namespace
