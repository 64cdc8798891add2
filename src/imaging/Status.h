#pragma once
#include <string>
#include <utility>
#include <vector>

#include "imaging/Failure.h"

namespace imaging {

// The result of an imaging operation: errors are values, never exceptions,
// so that no C++ unwinding ever crosses a codec library's frames. A failure
// is its code and the values its text names (sizes, an errno number, a
// library's own words), with its English message for people.
class [[nodiscard]] Status {
public:
    static Status Ok() { return Status(); }
    static Status Error(Failure code, std::vector<std::string> fields = {});

    bool ok() const { return code_ == Failure::None; }
    explicit operator bool() const { return ok(); }
    Failure code() const { return code_; }
    const std::vector<std::string>& fields() const { return fields_; }
    const std::string& message() const { return message_; }

private:
    Status() = default;

    Failure code_ = Failure::None;
    std::vector<std::string> fields_;
    std::string message_;
};

} // namespace imaging
