// Small pieces the benchmark drivers share.
#pragma once
#include <sys/resource.h>

#include <cstdio>

#include <QString>

#include "toolkit/MessageBox.h"

namespace bench {

// This program's own processor time so far (user and system, every thread),
// without that of the children it starts.
inline double OwnCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// No message box opens: each error box is counted into errors and its
// text printed on standard error; the others are dropped.
inline void CountErrorBoxes(int& errors)
{
    tk::SetMessagePresenter([&errors](tk::TMsgIcon icon, const QString&, const QString& text) {
        if (icon == tk::TMsgIcon::Error) {
            ++errors;
            std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        }
    });
}

} // namespace bench
