/*
 * A longjmp out of the step lands back at setjmp, which then returns nonzero, giving false.
 */
#include "imaging/CodecGuard.h"

namespace imaging {

bool RunGuarded(std::jmp_buf& jump, void (*step)(void*), void* context)
{
    if (setjmp(jump) != 0)
        return false;
    step(context);
    return true;
}

} // namespace imaging
