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

// Reads the arguments after the program's name. "-h"/"--help" wins over
// "--version", and both over an unknown option, so that they can be
// answered before Qt has taken its own options (-platform, -style, …) out
// of the list: read it again once Qt has done so, where any option left is
// one nobody knows.
TCommandLine ReadCommandLine(const std::vector<std::string>& arguments);

// How many of argv's entries Qt may look at: those before the first "--",
// so that Qt takes no option of its own out of what follows it.
int ArgumentsForQt(int argc, char** argv);

// The arguments left once Qt has taken its options out of the first
// qtArgc entries of argv (its own count, updated): those, then the first
// "--" of `original` (the arguments as given) and everything after it.
std::vector<std::string> ArgumentsLeftByQt(int qtArgc, char** argv, const std::vector<std::string>& original);

// "tavelune --help": the usage, in French, ending in a line break.
std::string HelpText();

// "tavelune --version": "tavelune 1.4.0" and a line break.
std::string VersionText();

// The one line on stderr when no display can be opened.
std::string NoDisplayLine();
