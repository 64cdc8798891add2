#include <cstdio>
#include <string>
#include <vector>

#include "converter/Convert.h"
#include "converter/EscapeControlBytes.h"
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
        std::fprintf(stderr, "nconvert: %s\n", converter::EscapeControlBytes(command.error).c_str());
        return 2;
    case converter::Action::Convert:
        break;
    }
    const imaging::Status status = converter::Convert(command.options);
    if (!status) {
        std::fprintf(stderr, "nconvert: %s\n", converter::EscapeControlBytes(status.message()).c_str());
        return 1;
    }
    return 0;
}
