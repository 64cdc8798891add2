/*
 * Sorts the program's arguments before Qt gets them and composes the texts printed for them.
 * ReadCommandLine walks the arguments up to "--" and steps over Qt's own options with the help of
 * QtOptionLength, while ArgumentsForQt gives the shortened count that hides the rest from Qt.
 * Nothing here prints or ends the program: the caller acts on the request and the strings it gets
 * back. Text taken from outside goes through Printable before it enters a message.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A std::string, so that comparing it with an argv entry compares the characters and not two
// pointers.
const std::string kEndOfOptions = "--";

// A lone "-" is too short to be an option and counts as a folder.
bool IsOption(const std::string& argument) { return argument.size() > 1 && argument.front() == '-'; }

// The options Qt takes out of the command line itself (QGuiApplication,
// QApplication and the X11 platform), with how each takes its value: as
// the next argument ("-platform xcb"), joined by "=" ("-qmljsdebugger=…"),
// either way ("-style fusion", "-style=fusion"), or not at all. Qt reads
// each of them with one dash or two.
enum class QtValue { None, Next, Joined, NextOrJoined };
struct QtOption {
    const char* name;
    QtValue value;
};
// Names stand without dashes, as QtOptionLength strips one or two before it compares.
constexpr QtOption kQtOptions[] = {
    {"platform", QtValue::Next},
    {"platformpluginpath", QtValue::Next},
    {"platformtheme", QtValue::Next},
    {"plugin", QtValue::Next},
    {"qwindowgeometry", QtValue::Next},
    {"geometry", QtValue::Next},
    {"qwindowtitle", QtValue::Next},
    {"title", QtValue::Next},
    {"qwindowicon", QtValue::Next},
    {"icon", QtValue::Next},
    {"display", QtValue::Next},
    {"name", QtValue::Next},
    {"session", QtValue::Next},
    {"style", QtValue::NextOrJoined},
    {"stylesheet", QtValue::NextOrJoined},
    {"qmljsdebugger", QtValue::Joined},
    {"reverse", QtValue::None},
    {"widgetcount", QtValue::None},
    {"sync", QtValue::None},
    {"nograb", QtValue::None},
    {"dograb", QtValue::None},
};

// How many arguments a Qt option at `argument` takes up (itself and its
// value), or 0 when it is none of Qt's, or not written the way Qt reads it.
int QtOptionLength(const std::string& argument)
{
    // Expects an argument that IsOption accepted; substr(1) would throw on an empty one.
    // "--style=fusion" is cut to "style" with a joined value and gives 1, "-platform" gives 2, and
    // "-platform=xcb" gives 0 because that option takes its value as the next argument.
    std::string name = argument.substr(argument.starts_with("--") ? 2 : 1);
    const std::size_t equals = name.find('=');
    const bool joined = equals != std::string::npos;
    name = name.substr(0, equals);
    for (const QtOption& option : kQtOptions) {
        if (name != option.name)
            continue;
        if (joined)
            return option.value == QtValue::Joined || option.value == QtValue::NextOrJoined ? 1 : 0;
        if (option.value == QtValue::Joined)
            return 0;
        return option.value == QtValue::None ? 1 : 2;
    }
    return 0;
}

// What a message quotes stays on one line whatever bytes it holds.
std::string Printable(const std::string& text)
{
    // The cast matters where char is signed: the bytes of "é" would be negative there and pass for
    // control characters. As unsigned values they are above 0x7F and stay as they are.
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
    // Help and version are looked for in a pass of their own, so that they win even when an
    // unknown option stands before them.
    if (given({"-h", "--help"})) {
        line.request = TCommandLine::TRequest::Help;
        return line;
    }
    if (given({"--version"})) {
        line.request = TCommandLine::TRequest::Version;
        return line;
    }
    for (auto it = arguments.begin(); it != end; ++it) {
        if (IsOption(*it)) {
            const int length = QtOptionLength(*it);
            if (length == 0)
                return {TCommandLine::TRequest::Refused, std::nullopt,
                        "tavelune : option inconnue " + Quoted(*it) + " (tavelune --help affiche l'aide)"};
            // Steps over the option's value; the loop's own ++it then leaves the option. The
            // minimum covers an option that comes last without its value: for a final "-platform"
            // it adds 0, where adding 1 would carry the iterator past `end`.
            it += std::min<std::ptrdiff_t>(length - 1, end - it - 1);
            continue;
        }
        if (!line.folder)
            line.folder = *it;
    }
    // What follows "--" counts when no folder came before it: "a -- b" chooses "a". The second
    // test covers a "--" with nothing behind it.
    if (!line.folder && end != arguments.end() && end + 1 != arguments.end())
        line.folder = *(end + 1);
    return line;
}

// The index of "--" is also the number of entries before it: for "tavelune -style fusion -- x" it
// is 3. The search starts at 1 because argv[0] is the program itself.
int ArgumentsForQt(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (argv[i] == kEndOfOptions)
            return i;
    return argc;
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

// The three literals are joined by the compiler, so TAVELUNE_VERSION has to be defined as a quoted
// string.
std::string VersionText() { return "tavelune " TAVELUNE_VERSION "\n"; }

namespace {

// The text between `before` and the next `end` in `text`, if `before` is there.
std::optional<std::string> Between(const std::string& text, const std::string& before, char end)
{
    const std::size_t start = text.find(before);
    if (start == std::string::npos)
        return std::nullopt;
    const std::size_t from = start + before.size();
    // Without a closing `end`, find gives npos and the count becomes huge; substr cuts it to what
    // is left, so the rest of the text is returned.
    return text.substr(from, text.find(end, from) - from);
}

} // namespace

std::string NoDisplayLine(const std::string& qtSaid)
{
    // Relies on the English wording of Qt's message; with any other wording the answer comes from
    // the environment variables below.
    if (const auto missing = Between(qtSaid, "Could not find the Qt platform plugin \"", '"')) {
        const std::string installed = Between(qtSaid, "Available platform plugins are: ", '\n').value_or("");
        // A full stop that ends Qt's list is dropped, as the sentence brings its own.
        return "tavelune : module d'affichage " + Quoted(*missing) + " introuvable (modules installés : " +
            Printable(installed.ends_with('.') ? installed.substr(0, installed.size() - 1) : installed) + ").";
    }
    std::string set;
    for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        // A variable set to nothing counts as not set.
        if (value && *value)
            set += std::string(set.empty() ? "" : ", ") + name + "=" + Printable(value);
    }
    if (set.empty())
        return "tavelune : aucun affichage graphique (ni DISPLAY ni WAYLAND_DISPLAY n'est défini) ; lancez Tavelune "
               "depuis une session graphique.";
    return "tavelune : impossible d'ouvrir l'affichage graphique (" + set + ").";
}
