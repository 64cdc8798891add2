#include "app/CommandLine.h"

#include <algorithm>
#include <cstdlib>

namespace {

const std::string kEndOfOptions = "--";

bool IsOption(const std::string& argument) { return argument.size() > 1 && argument.front() == '-'; }

// What a message quotes stays on one line whatever bytes it holds.
std::string Printable(const std::string& text)
{
    std::string printable;
    for (const char c : text)
        printable += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
    return printable;
}

std::string Quoted(const std::string& text) { return "« " + Printable(text) + " »"; }

} // namespace

TCommandLine ReadCommandLine(const std::vector<std::string>& arguments)
{
    const auto end = std::find(arguments.begin(), arguments.end(), kEndOfOptions);
    const auto given = [&](std::initializer_list<const char*> names) {
        return std::any_of(arguments.begin(), end, [&](const std::string& argument) {
            return std::any_of(names.begin(), names.end(), [&](const char* name) { return argument == name; });
        });
    };
    TCommandLine line;
    if (given({"-h", "--help"})) {
        line.request = TCommandLine::TRequest::Help;
        return line;
    }
    if (given({"--version"})) {
        line.request = TCommandLine::TRequest::Version;
        return line;
    }
    for (auto it = arguments.begin(); it != end; ++it) {
        if (IsOption(*it))
            return {TCommandLine::TRequest::Refused, std::nullopt,
                    "tavelune : option inconnue " + Quoted(*it) + " (tavelune --help affiche l'aide)"};
        if (!line.folder)
            line.folder = *it;
    }
    if (!line.folder && end != arguments.end() && end + 1 != arguments.end())
        line.folder = *(end + 1);
    return line;
}

int ArgumentsForQt(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (argv[i] == kEndOfOptions)
            return i;
    return argc;
}

std::vector<std::string> ArgumentsLeftByQt(int qtArgc, char** argv, const std::vector<std::string>& original)
{
    std::vector<std::string> left(argv + std::min(qtArgc, 1), argv + qtArgc);
    const auto end = std::find(original.begin(), original.end(), kEndOfOptions);
    left.insert(left.end(), end, original.end());
    return left;
}

std::string HelpText()
{
    return "Utilisation : tavelune [OPTION] [DOSSIER]\n"
           "Redimensionne les images JPEG et TGA d'un dossier et en fait les vignettes.\n"
           "\n"
           "  DOSSIER        le dossier choisi au démarrage (pour un fichier, son dossier)\n"
           "  -h, --help     affiche cette aide et quitte\n"
           "      --version  affiche la version et quitte\n"
           "  --             fin des options : ce qui suit est le dossier, même s'il\n"
           "                 commence par « - »\n"
           "\n"
           "Les options de Qt (-platform, -style, -display…) sont aussi acceptées.\n";
}

std::string VersionText() { return "tavelune " TAVELUNE_VERSION "\n"; }

std::string NoDisplayLine()
{
    std::string set;
    for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            set += std::string(set.empty() ? "" : ", ") + name + "=" + Printable(value);
    }
    if (set.empty())
        return "tavelune : aucun affichage graphique (ni DISPLAY ni WAYLAND_DISPLAY n'est défini) ; lancez Tavelune "
               "depuis une session graphique.";
    return "tavelune : impossible d'ouvrir l'affichage graphique (" + set + ").";
}
