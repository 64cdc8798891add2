#pragma once
#include <chrono>
#include <optional>

#include <QString>

// How a batch run that went to its end went.
struct TRunSummary {
    std::chrono::steady_clock::duration duration{};
    // Whether the progress window was the active window as the run ended:
    // the user was watching it.
    bool progressWindowActive = false;
    int images = 0;   // the rows the run went through
    int failures = 0; // conversions that failed, over both passes
};

// A run this long that ends while the user is in another window is told
// through the desktop's notifications.
inline constexpr std::chrono::seconds kNoticeAfter{10};

struct TRunEndNotice {
    QString summary;
    QString body;
};

// The notice for a run, or none: a short run, or one the user watched end,
// needs no telling.
std::optional<TRunEndNotice> RunEndNotice(const TRunSummary& run);

// Sends the run's notice, if it has one, to the desktop's notification
// service; without a service (or a session bus) nothing happens.
void NotifyRunEnded(const TRunSummary& run);
