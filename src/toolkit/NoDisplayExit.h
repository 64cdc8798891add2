#pragma once
#include <functional>
#include <string>

namespace tk {

// Qt aborts the process when it can open no display, with its hint to
// reinstall the program. While one of these lives, around the
// construction of the QApplication, that fatal message instead prints the
// line `line` makes of what Qt said (its messages held so far and the fatal
// one, a line break after each) on stderr and ends the process with status
// 1. Qt's other messages meanwhile are held back and passed on when the
// guard goes, so that a start without a display says one clear thing.
class TNoDisplayExit {
public:
    explicit TNoDisplayExit(std::function<std::string(const std::string& qtSaid)> line);
    ~TNoDisplayExit();
    TNoDisplayExit(const TNoDisplayExit&) = delete;
    TNoDisplayExit& operator=(const TNoDisplayExit&) = delete;
};

} // namespace tk
