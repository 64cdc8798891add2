#include "batch/RunAndWait.h"

#include <QFile>
#include <QProcess>

#include "toolkit/Application.h"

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
