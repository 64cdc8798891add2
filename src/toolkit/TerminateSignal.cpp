#include "toolkit/TerminateSignal.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include "toolkit/Application.h"
#include "toolkit/Dispatch.h"
#include "toolkit/Form.h"

namespace tk {

namespace {

// The handler writes one byte into [1]; the message loop reads it from [0].
int g_signalPipe[2] = {-1, -1};

void NoteTerminate(int)
{
    const char byte = 1;
    const int saved = errno;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

void CloseOnSignal()
{
    char bytes[16];
    while (::read(g_signalPipe[0], bytes, sizeof bytes) > 0) {}
    Dispatch([] {
        if (TApplication* application = Application())
            if (TForm* main = application->MainForm())
                main->Close();
    });
}

} // namespace

void CloseMainFormOnTerminate()
{
    if (g_signalPipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] { CloseOnSignal(); });
    struct sigaction action {};
    action.sa_handler = NoteTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // SIGHUP is what the end of a desktop session or of a terminal sends.
    for (const int signal : {SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

} // namespace tk
