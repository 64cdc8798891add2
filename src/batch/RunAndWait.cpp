#include "batch/RunAndWait.h"

#include <cstring>

#include "system/ChildProcess.h"
#include "system/ExecutablePath.h"
#include "toolkit/Application.h"

namespace {

constexpr int kWaitStepMs = 100;

std::string g_converterForTesting;

// The last line the converter wrote that holds anything but blanks.
std::string LastLine(const std::string& text)
{
    const std::size_t end = text.find_last_not_of(" \t\r\n");
    if (end == std::string::npos)
        return {};
    const std::size_t newline = text.rfind('\n', end);
    const std::size_t begin = newline == std::string::npos ? 0 : newline + 1;
    return text.substr(begin, end + 1 - begin);
}

} // namespace

TConverterRun RunConverter(const std::string& programPath, const TArgumentString& argumentString, int passedFolder)
{
    TConverterRun run;
    sys::ChildProcess child;
    child.PassDescriptor(passedFolder);
    if (!child.Start(programPath, argumentString.Arguments(), true)) {
        run.reason = "le convertisseur ne démarre pas (" + std::string(std::strerror(child.StartError())) + ")";
        return run;
    }
    run.started = true;
    while (!child.WaitFor(kWaitStepMs))
        if (tk::TApplication* application = tk::Application())
            application->ProcessMessages();
    run.exitCode = child.ExitCode();
    run.reason = LastLine(child.ErrorOutput());
    if (child.TermSignal() != 0)
        run.reason = "le convertisseur s'est arrêté sur le signal " + std::to_string(child.TermSignal());
    else if (run.exitCode != 0 && run.reason.empty())
        run.reason = "le convertisseur a échoué (code " + std::to_string(run.exitCode) + ")";
    return run;
}

bool RunAndWait(const std::string& programPath, const TArgumentString& argumentString)
{
    return RunConverter(programPath, argumentString).started;
}

std::string ConverterLocation()
{
    if (!g_converterForTesting.empty())
        return g_converterForTesting;
    return sys::ExecutableFolder() + "nconvert";
}

void SetConverterLocationForTesting(std::string programPath) { g_converterForTesting = std::move(programPath); }
