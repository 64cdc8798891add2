/*
 * Builds a failed result, rendering its English message at once from the code's pattern and the
 * values.
 */
#include "imaging/Status.h"

#include <cstring>

#include "imaging/FailureText.h"

namespace imaging {

Status Status::Error(Failure code, std::vector<std::string> fields)
{
    Status status;
    status.code_ = code;
    status.message_ = FillFailureText(EnglishFailurePattern(code), fields,
                                      [](int error) { return std::string(std::strerror(error)); });
    // Moved last, because filling the message above still needs the values.
    status.fields_ = std::move(fields);
    return status;
}

} // namespace imaging
