/*
 * Runs the converter as a child process and returns once it has ended, waiting in up to three
 * stages: a short silent wait, a local event loop, then a plain wait. The path tests may set is
 * shared by the whole process and takes precedence over the real location while it is not empty.
 */
#include "batch/RunAndWait.h"

#include <QCoreApplication>
#include <QEventLoop>

#include "system/ExecutablePath.h"

namespace {

constexpr int kFirstWaitMs = 100;

std::string g_converterForTesting;

} // namespace

TConverterRun RunConverter(const std::string& programPath, const TArgumentString& argumentString, int passedFolder)
{
    TConverterChild child;
    if (!child.Start(programPath, argumentString.Arguments(), passedFolder) || child.WaitFor(kFirstWaitMs))
        return child.Result();
    // Without an application object there is no loop to run, and WaitForEnd() below does all the
    // remaining waiting. It also keeps Result() from being read before the converter has ended.
    if (QCoreApplication::instance()) {
        QEventLoop loop;
        QObject::connect(&child, &TConverterChild::Ended, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Once the program is ending, a local loop returns at once: the rest of
    // the wait processes nothing.
    child.WaitForEnd();
    return child.Result();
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
