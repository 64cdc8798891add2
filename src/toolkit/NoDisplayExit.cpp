/*
 * Swaps Qt's message handler for the guard's lifetime. Messages pile up in g_held until either a
 * fatal one prints them all as one line and ends the process, or the destructor replays them. This
 * state is global, so guards must not overlap.
 */
#include "toolkit/NoDisplayExit.h"

#include <unistd.h>

#include <cstdio>
#include <vector>

#include <QString>
#include <QtGlobal>

namespace tk {
namespace {

struct HeldMessage {
    QtMsgType type;
    // The context's texts are Qt's own static strings.
    const char* file;
    int line;
    const char* function;
    const char* category;
    QString text;
};

std::function<std::string(const std::string&)> g_line;
std::vector<HeldMessage> g_held;
QtMessageHandler g_previous = nullptr;

void HoldOrExit(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        QString said;
        for (const HeldMessage& message : g_held)
            said += message.text + QLatin1Char('\n');
        said += text + QLatin1Char('\n');
        std::fprintf(stderr, "%s\n", g_line(said.toStdString()).c_str());
        // _exit flushes no stdio buffers and runs no static destructors or atexit handlers.
        std::fflush(stderr);
        // Half-built Qt objects are about; nothing of them may run now.
        ::_exit(1);
    }
    g_held.push_back({type, context.file, context.line, context.function, context.category, text});
}

} // namespace

TNoDisplayExit::TNoDisplayExit(std::function<std::string(const std::string& qtSaid)> line)
{
    g_line = std::move(line);
    g_previous = qInstallMessageHandler(HoldOrExit);
}

TNoDisplayExit::~TNoDisplayExit()
{
    // Restored before the replay: qt_message_output calls the installed handler, which would
    // otherwise be HoldOrExit, adding to the list being walked.
    qInstallMessageHandler(g_previous);
    for (const HeldMessage& message : g_held) {
        const QMessageLogContext context(message.file, message.line, message.function, message.category);
        qt_message_output(message.type, context, message.text);
    }
    g_held.clear();
}

} // namespace tk
