#pragma once
#include <chrono>

#include <QString>

// How long a run took, as the user reads it: "42 s", "2 min 05 s",
// "1 h 02 min".
QString DurationText(std::chrono::steady_clock::duration duration);
