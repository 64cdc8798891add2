#include "batch/RunAndWait.h"

#include <QFile>
#include <QProcess>

#include "system/ExecutablePath.h"
#include "toolkit/Application.h"

namespace {
std::string g_converterForTesting;
} // namespace

bool RunAndWait(const std::string& programPath, const std::string& argumentString)
{
    QProcess converter;
    converter.setProcessChannelMode(QProcess::ForwardedChannels);
    converter.setProgram(QFile::decodeName(programPath.c_str()));
    converter.setArguments(QProcess::splitCommand(QFile::decodeName(argumentString.c_str())));
    converter.start();
    if (!converter.waitForStarted())
        return false;
    while (!converter.waitForFinished(100) && converter.state() != QProcess::NotRunning)
        tk::Application()->ProcessMessages();
    return true;
}

std::string ConverterLocation()
{
    return g_converterForTesting.empty() ? sys::ExecutableFolder() + "nconvert" : g_converterForTesting;
}

void SetConverterLocationForTesting(std::string programPath) { g_converterForTesting = std::move(programPath); }
