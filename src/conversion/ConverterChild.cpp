#include "conversion/ConverterChild.h"

#include <cstring>

#include <QSocketNotifier>
#include <QTimer>

namespace {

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

TConverterChild::TConverterChild(QObject* parent) : QObject(parent) {}

TConverterChild::~TConverterChild() = default;

bool TConverterChild::Start(const std::string& programPath, const std::vector<std::string>& arguments,
                            std::vector<int> passedFolders)
{
    child_.PassDescriptors(std::move(passedFolders));
    if (!child_.Start(programPath, arguments, true)) {
        // The system's words last, where the French reasons put them in French.
        run_.reason = "le convertisseur ne démarre pas : " + std::string(std::strerror(child_.StartError()));
        ended_ = true;
        return false;
    }
    run_.started = true;
    if (child_.EndDescriptor() >= 0) {
        notifier_ = new QSocketNotifier(child_.EndDescriptor(), QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] {
            if (child_.ReapIfEnded())
                Finish();
        });
    } else {
        // Without a process descriptor (an old kernel, no descriptor left)
        // the end cannot be watched: it is waited for at the next turn of
        // the loop, so that the child still ends as an event.
        QTimer::singleShot(0, this, [this] {
            if (!ended_) {
                child_.WaitForEnd();
                Finish();
            }
        });
    }
    return true;
}

void TConverterChild::WaitForEnd()
{
    if (ended_)
        return;
    child_.WaitForEnd();
    Finish();
}

void TConverterChild::Finish()
{
    if (notifier_)
        notifier_->setEnabled(false);
    ended_ = true;
    run_.exitCode = child_.ExitCode();
    run_.reason = LastLine(child_.ErrorOutput());
    if (child_.TermSignal() != 0)
        run_.reason = "le convertisseur s'est arrêté sur le signal " + std::to_string(child_.TermSignal());
    else if (run_.exitCode != 0 && run_.reason.empty())
        run_.reason = "le convertisseur a échoué (code " + std::to_string(run_.exitCode) + ")";
    emit Ended();
}
