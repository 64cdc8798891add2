#pragma once
#include <string>
#include <utility>

namespace imaging {

// The result of an imaging operation: errors are values, never exceptions,
// so that no C++ unwinding ever crosses a codec library's frames.
class [[nodiscard]] Status {
public:
    static Status Ok() { return Status(); }
    static Status Error(std::string message) { return Status(std::move(message)); }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& message() const { return message_; }

private:
    Status() = default;
    explicit Status(std::string message) : failed_(true), message_(std::move(message)) {}

    bool failed_ = false;
    std::string message_;
};

} // namespace imaging
