#pragma once
#include <optional>
#include <string>
#include <vector>

// What the program's command line asks for. Options come before "--",
// which ends them: "tavelune -- --help" opens a folder named "--help", as
// "tavelune ./--help" does.
struct TCommandLine {
    enum class TRequest {
        Start,   // open the window, with `folder` chosen when there is one
        Help,    // print HelpText() and end
        Version, // print VersionText() and end
        Refused, // print `error` on stderr and end with status 2
    };
    TRequest request = TRequest::Start;
    // The first argument that is not an option; the others are ignored, as
    // a file manager may hand over several.
    std::optional<std::string> folder;
    std::string error;
};

// Reads the arguments after the program's name, before Qt sees them, so
// that every answer comes without a display: "-h"/"--help" wins over
// "--version", and both over an unknown option. Qt's own options
// (-platform NAME, -style=NAME, -reverse, …) and their values are left for
// Qt; any other option is unknown.
TCommandLine ReadCommandLine(const std::vector<std::string>& arguments);

// How many of argv's entries Qt may look at: those before the first "--",
// so that Qt takes no option of its own out of what follows it.
int ArgumentsForQt(int argc, char** argv);

// "tavelune --help": the usage, in French, ending in a line break.
std::string HelpText();

// "tavelune --version": "tavelune 1.4.0" and a line break.
std::string VersionText();

// The one line on stderr when no display can be opened, from what Qt said
// meanwhile: a platform plugin asked for (-platform, QT_QPA_PLATFORM) that
// is not installed is named, with those that are.
std::string NoDisplayLine(const std::string& qtSaid);
