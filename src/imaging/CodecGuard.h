#pragma once
#include <csetjmp>

namespace imaging {

// The C codec libraries report fatal errors by longjmp. Every call into them
// that may jump runs as a `step` under RunGuarded, the one place that calls
// setjmp: a step is a plain function with no C++ objects that have
// destructors, so a jump never skips one.
//
// Returns true when `step(context)` returned normally, false when the
// library's error handler jumped to `jump`.
bool RunGuarded(std::jmp_buf& jump, void (*step)(void*), void* context);

} // namespace imaging
