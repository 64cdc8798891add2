#pragma once
#include <string>

namespace tk {

// Qt aborts the process when it can open no display, with its hint to
// reinstall the program. While one of these lives, around the
// construction of the QApplication, that fatal message instead prints
// `line` on stderr and ends the process with status 1. Qt's other messages
// meanwhile are held back and passed on when the guard goes, so that a
// start without a display says one clear thing.
class TNoDisplayExit {
public:
    explicit TNoDisplayExit(std::string line);
    ~TNoDisplayExit();
    TNoDisplayExit(const TNoDisplayExit&) = delete;
    TNoDisplayExit& operator=(const TNoDisplayExit&) = delete;
};

} // namespace tk
