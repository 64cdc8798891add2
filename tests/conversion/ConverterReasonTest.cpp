/*
 * Checks that FrenchConverterReason turns the failure lines nconvert prints into the French text
 * shown to the user. Most cases are built by Line, which writes a failure line in the converter's
 * form, and the parameterised FrenchReason test compares each translation with the expected text.
 * Texts that are not failure lines go through the same test, and are either translated by their
 * words or expected back unchanged. Two tests stand apart: one hands the translation a list of
 * folders, the other runs the real nconvert on broken files and translates what it actually
 * prints.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conversion/ConverterReason.h"
#include "converter/Fixtures.h"
#include "imaging/TestPictures.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "system/ChildProcess.h"

namespace {

using testing_support::Bytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

// A failure line as nconvert writes it: its head (code, subject, fields
// with their blanks and colons escaped), then any message for people.
std::string Line(const std::string& codeAndSubject, const std::vector<std::string>& fields = {})
{
    // The subject goes in as given, so a case that wants a blank or a colon in a path must write
    // \x20 or \x3A itself. In the cases below "<" stands for the input and "-" for the command
    // line, while ">" is followed by the output's path, which the French text repeats in front.
    std::string line = "nconvert: " + codeAndSubject;
    for (const std::string& field : fields) {
        line += ' ';
        // Blanks part the fields and a colon ends the head, so neither may stand bare inside a
        // field. {"-resize width", "0"} becomes " -resize\x20width 0", which is still two fields.
        // Backslashes are not doubled here, so the cases keep them out of their fields.
        for (const char c : field)
            line += c == ' ' ? std::string("\\x20") : c == ':' ? std::string("\\x3A") : std::string(1, c);
    }
    return line + ": /the/file: what the converter says in English";
}

// The reason may be any text the translation can be handed, not just a failure line: plain
// sentences and the empty string are cases too.
struct ReasonCase {
    std::string reason;
    const char* french;
};

// GoogleTest finds this by the namespace of its argument, so it must stay beside ReasonCase.
// Without it a failed case would be shown as the raw bytes of the struct instead of its reason.
void PrintTo(const ReasonCase& c, std::ostream* os) { *os << c.reason; }

// Adding a value to one of the lists below is enough to have it tested. A new list needs a prefix
// that this fixture does not have yet.
class FrenchReason : public testing::TestWithParam<ReasonCase> {};

TEST_P(FrenchReason, IsWhatTheBoxShows) { EXPECT_EQ(FrenchConverterReason(GetParam().reason), GetParam().french); }

// The code picks the sentence and the fields fill it by position: "E58 <" with 9, 0 and 3 gives
// index 9 and entries 0 to 3. Two swapped fields would still read well, which is why values such
// as 4000 and 3000 differ. The field of E14 is a system error number, and 1 has to come out as
// words.
INSTANTIATE_TEST_SUITE_P(
    ConvertersOwn, FrenchReason,
    testing::Values(
        ReasonCase{Line("E01 <"), "format d'image inconnu"}, ReasonCase{Line("E02 <"), "est un dossier"},
        ReasonCase{Line("E03 <"), "n'est pas un fichier ordinaire"}, ReasonCase{Line("E04 <"), "fichier trop grand"},
        ReasonCase{Line("E14 >/photos/out.jpg", {"1"}),
                   "/photos/out.jpg : impossible de régler la date du fichier : opération non permise"},
        ReasonCase{Line("E05 <", {"123"}), "pas assez de mémoire pour en lire les 123 octets"},
        ReasonCase{Line("E07 <", {"4000", "3000"}), "pas assez de mémoire pour une image de 4000 × 3000"},
        ReasonCase{Line("E08 <", {"PNG", "20000", "20000", "268435456"}),
                   "PNG : l'image de 20000 × 20000 pixels dépasse la limite de 268435456 pixels"},
        ReasonCase{
            Line("E24 <", {"10", "10", "9", "1048576", "10", "1048576", "268435456"}),
            "passer de 10 × 10 à 9 × 1048576 demande une image intermédiaire de 10 × 1048576 pixels, plus grande "
            "que la limite de 268435456 pixels"},
        ReasonCase{Line("E28 <", {"104"}),
                   "palette : échec de la réduction des couleurs (erreur 104 de libimagequant)"},
        ReasonCase{Line("E75 -", {"-q", "abc"}), "-q : « abc » n'est pas un nombre entier"},
        ReasonCase{Line("E76 -", {"-resize width", "0", "1", "1048576"}),
                   "-resize width : 0 est hors de l'intervalle de 1 à 1048576"},
        ReasonCase{Line("E74 -", {"-colors"}), "-colors : valeur manquante"},
        ReasonCase{Line("E72 -", {"gif"}), "-out : format inconnu « gif » (jpeg ou png)"},
        ReasonCase{Line("E79 -", {"-x"}), "option inconnue « -x »"},
        ReasonCase{Line("E58 <", {"9", "0", "3"}),
                   "TGA : l'indice de couleur 9 est hors de la palette (entrées 0 à 3)"},
        ReasonCase{Line("E57 <"), "fichier TGA tronqué"},
        ReasonCase{Line("E31 <", {"12", "5000", "5000"}),
                   "JPEG : 12 octets ne peuvent pas contenir une image de 5000 × 5000 pixels"},
        ReasonCase{Line("E32 <", {"100"}), "JPEG : plus de 100 passes progressives"}));

// E38 carries libjpeg's message name, two numbers and its English text, while E45 carries libpng's
// text alone. The numbers are decimal in the line and hexadecimal in the French: 137 and 80 are
// 0x89 and 0x50, 217 is 0xd9, 195 is 0xc3. The colon in "IHDR: CRC error" is escaped by Line, so
// chunk name and message arrive as one field.
INSTANTIATE_TEST_SUITE_P(
    Libraries, FrenchReason,
    testing::Values(
        ReasonCase{Line("E38 <", {"JWRN_JPEG_EOF", "0", "0", "Premature end of JPEG file"}), "fichier JPEG tronqué"},
        ReasonCase{Line("E38 <", {"JERR_NO_SOI", "137", "80", "Not a JPEG file: starts with 0x89 0x50"}),
                   "ce n'est pas un fichier JPEG (il commence par 0x89 0x50)"},
        ReasonCase{
            Line("E38 <", {"JWRN_MUST_RESYNC", "217", "3", "Corrupt JPEG data: found marker 0xd9 instead of RST3"}),
            "données JPEG endommagées : marqueur 0xd9 trouvé au lieu de RST3"},
        ReasonCase{Line("E38 <", {"JERR_SOF_UNSUPPORTED", "195", "0", "Unsupported JPEG process: SOF type 0xc3"}),
                   "JPEG : procédé non pris en charge (SOF de type 0xc3)"},
        ReasonCase{Line("E45 <", {"IHDR: CRC error"}),
                   "données PNG endommagées : somme de contrôle erronée dans le bloc IHDR"},
        ReasonCase{Line("E45 <", {"IDAT: invalid distance too far back"}),
                   "données PNG endommagées : données d'image compressées illisibles (invalid distance too far back)"},
        ReasonCase{Line("E45 <", {"IEND: out of place"}), "PNG : bloc IEND mal placé"},
        // The rest keeps the library's words in a French frame.
        ReasonCase{Line("E38 <", {"JERR_BAD_VIRTUAL_ACCESS", "0", "0", "Bogus virtual array access"}),
                   "erreur JPEG : Bogus virtual array access"},
        ReasonCase{Line("E45 <", {"sBIT: invalid"}), "PNG : bloc sBIT invalide"},
        ReasonCase{Line("E45 <", {"internal error"}), "erreur PNG : internal error"}));

// The field is the system's error number: on Linux 2, 13 and 28 are ENOENT, EACCES and ENOSPC. The
// text says what was being done and then why, except for E09, where the system error is the whole
// reason. The case with 8 expects the C library's English words, so it depends on the message
// language in force.
INSTANTIATE_TEST_SUITE_P(
    SystemErrors, FrenchReason,
    testing::Values(ReasonCase{Line("E09 <", {"2"}), "fichier ou dossier introuvable"},
                    ReasonCase{Line("E16 >/photos/out.jpg", {"13"}),
                               "/photos/out.jpg : impossible de remplacer le fichier : permission refusée"},
                    ReasonCase{Line("E11 >/photos/out.jpg", {"28"}),
                               "/photos/out.jpg : écriture impossible : plus de place sur le disque"},
                    // An error the table does not know stays as the system says it.
                    ReasonCase{Line("E11 >/a.png", {"8"}), "/a.png : écriture impossible : Exec format error"},
                    // Our own reasons, with a system error the program's language may
                    // have left in English.
                    ReasonCase{"No such file or directory", "fichier ou dossier introuvable"},
                    ReasonCase{"copie de l'original impossible : Permission denied",
                               "copie de l'original impossible : permission refusée"}));

// The output's path comes from its field, whatever bytes it holds; its
// control bytes stay escaped, so that the reason stays one line.
INSTANTIATE_TEST_SUITE_P(
    PathsInFront, FrenchReason,
    testing::Values(ReasonCase{Line("E10 >/photos/thumbnail/TN-a.jpg"),
                               "/photos/thumbnail/TN-a.jpg : est en lecture seule"},
                    ReasonCase{Line("E02 >/photos/note\\x3A\\x202024.png"), "/photos/note: 2024.png : est un dossier"},
                    ReasonCase{Line("E45 >/photos/is\\x20a\\x20folder\\x3A\\x20x/a.png", {"Not a PNG file"}),
                               "/photos/is a folder: x/a.png : ce n'est pas un fichier PNG"},
                    ReasonCase{Line("E10 >/photos/two\\nlines\\\\x20.jpg"),
                               "/photos/two\\nlines\\\\x20.jpg : est en lecture seule"}));

// Text the translation cannot place must come back unchanged. In "nconvert: E01: a.jpg: x" the
// colon follows the code at once, where a subject should be; E999 has a subject but is no known
// code.
INSTANTIATE_TEST_SUITE_P(LeftAsTheyAre, FrenchReason,
                         testing::Values(ReasonCase{"le convertisseur s'est arrêté sur le signal 9",
                                                    "le convertisseur s'est arrêté sur le signal 9"},
                                         ReasonCase{"la copie « Original_a.jpg » existe déjà et n'est pas remplacée",
                                                    "la copie « Original_a.jpg » existe déjà et n'est pas remplacée"},
                                         ReasonCase{"something a stand-in said", "something a stand-in said"},
                                         // Not a failure line: no subject, or a code nconvert has not.
                                         ReasonCase{"nconvert: E01: a.jpg: x", "nconvert: E01: a.jpg: x"},
                                         ReasonCase{"nconvert: E999 <: a.jpg: x", "nconvert: E999 <: a.jpg: x"},
                                         ReasonCase{"", ""}));

// A folder the converter reached through a descriptor is named as the user
// knows it, even when its name holds what a failure line is made of.
TEST(FrenchReasonOfTheOutput, NamesAPassedFolderAsTheUserKnowsIt)
{
    // Folders are counted from 0, so index 1 must become the second one in the list. Its ": " is
    // expected unescaped, as the name comes from the list and not from the line. Taking the first
    // entry by mistake would give "/p/TN-a.jpg".
    const std::string passed = sys::ChildProcess::PassedFolderPath(1);
    EXPECT_EQ(FrenchConverterReason(Line("E10 >" + passed + "TN-a.jpg"), {"/p/", "/p/x: y/thumbnail/"}),
              "/p/x: y/thumbnail/TN-a.jpg : est en lecture seule");
}

// The real converter on broken files: every reason it gives is one the
// translation knows, so a reworded message in the converter shows here.
TEST(FrenchReasonOfTheConverter, CoversWhatItReallySays)
{
    const TempFolder temp;
    const Bytes jpeg = converter::test::JpegFixture(40, 30);
    WriteBytes(temp / "good.jpg", jpeg);
    // The first half keeps the JPEG's opening bytes, so the file is still recognised and fails for
    // its missing end, not as an unknown format.
    WriteBytes(temp / "cut.jpg", Bytes(jpeg.begin(), jpeg.begin() + long(jpeg.size() / 2)));
    Bytes png = converter::test::PngFixture(imaging::test::Filled(8, 8, {10, 20, 30}));
    // A PNG has 8 signature bytes, then the header chunk's length (4), name (4) and data (13): 8 +
    // 4 + 4 + 13 = 29 is the first byte of the checksum. Flipping its bits makes the checksum
    // wrong and leaves the data it covers as it was.
    png[29] ^= 0xFF; // the header chunk's checksum
    WriteBytes(temp / "crc.png", png);
    WriteBytes(temp / "text.jpg", Bytes{'h', 'e', 'l', 'l', 'o'});
    // A lossless frame header, which libjpeg does not decode.
    WriteBytes(temp / "lossless.jpg",
               Bytes{0xFF, 0xD8, 0xFF, 0xC3, 0x00, 0x0B, 0x08, 0x00, 0x10, 0x00, 0x10, 0x01, 0x01, 0x11, 0x00});
    WriteBytes(temp / "cut.tga", Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 8, 0, 24, 32, 1, 2, 3});
    // The cases can share one output path because every run is expected to fail.
    const std::string out = temp / "out.jpg";
    const struct {
        std::vector<std::string> arguments;
        // Where the text starts with the output's path, "temp /" puts the folder in front of the
        // whole sentence, not just of a file name.
        std::string french;
    } cases[] = {
        {{"-o", out, temp / "cut.jpg"}, "fichier JPEG tronqué"},
        {{"-o", out, temp / "crc.png"}, "données PNG endommagées : somme de contrôle erronée dans le bloc IHDR"},
        {{"-o", out, temp / "text.jpg"}, "format d'image inconnu"},
        {{"-o", out, temp / "lossless.jpg"}, "JPEG : procédé non pris en charge (SOF de type 0xc3)"},
        {{"-o", out, temp / "cut.tga"}, "fichier TGA tronqué"},
        {{"-o", out, temp / "missing.jpg"}, "fichier ou dossier introuvable"},
        {{"-o", temp / "no/out.jpg", temp / "good.jpg"},
         temp / "no/out.jpg : impossible de créer un fichier dans son dossier : fichier ou dossier introuvable"},
        // An output path with what the line's head is made of, and a newline.
        {{"-o", temp / "no: such\nfolder/out.jpg", temp / "good.jpg"},
         temp /
             "no: such\\nfolder/out.jpg : impossible de créer un fichier dans son dossier : fichier ou dossier "
             "introuvable"},
        {{"-q", "abc", "-o", out, temp / "cut.jpg"}, "-q : « abc » n'est pas un nombre entier"},
    };
    for (const auto& c : cases) {
        // TAVELUNE_BIN_DIR must be a string literal, since it is joined to "/nconvert" at compile
        // time.
        std::vector<std::string> argv = {TAVELUNE_BIN_DIR "/nconvert", "-out", "jpeg"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const testing_support::ProgramResult run = testing_support::RunProgram(argv, {}, std::nullopt, true);
        // A run that succeeds has no reason to translate, so the test ends here and the later
        // cases are not run.
        ASSERT_NE(run.exitCode, 0);
        // The next step drops the last character unseen, so it must be known to be the newline.
        ASSERT_TRUE(run.errors.ends_with("\n")) << run.errors;
        const std::string line = run.errors.substr(0, run.errors.size() - 1);
        // Unlike the checks above, a wrong translation lets the other cases run, and prints the
        // converter's own line to compare.
        EXPECT_EQ(FrenchConverterReason(line), c.french) << line;
    }
}

} // namespace
