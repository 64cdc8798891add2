/*
 * Parses the command line, runs at most one conversion and turns the outcome into an exit status:
 * 0 for success, usage or version, 1 for a failed conversion, 2 for a refused command line. Error
 * lines go to stderr.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "converter/Convert.h"
#include "converter/FailureLine.h"
#include "converter/Options.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const converter::ParsedCommandLine command = converter::ParseCommandLine(arguments);
    switch (command.action) {
    case converter::Action::ShowUsage:
        std::fputs(converter::UsageText(), stdout);
        return 0;
    case converter::Action::ShowVersion:
        std::puts("nconvert " TAVELUNE_VERSION);
        return 0;
    case converter::Action::Refuse:
        std::fputs(converter::RefusalLine(command.error).c_str(), stderr);
        return 2;
    case converter::Action::Convert:
        break;
    }
    const converter::Conversion conversion = converter::Convert(command.options);
    if (!conversion.status) {
        // The failure may concern either file, so the line must name the one that aboutOutput
        // points to.
        const std::string& file = conversion.aboutOutput ? command.options.output : command.options.source;
        std::fputs(converter::FailureLine(conversion.status, file, conversion.aboutOutput).c_str(), stderr);
        return 1;
    }
    return 0;
}
