#pragma once

// The outcome of reading or writing a file: success, or the reason it failed,
// so that a message can say "No space left on device" where a bare failure
// leaves the user guessing. True on success, as the store's writes always were.

#include <system_error>

namespace kirvo {

class FileResult {
public:
    FileResult() = default;  // success
    FileResult(std::error_code error) : error_(error) {}
    static FileResult ofErrno(int number) { return std::error_code(number, std::generic_category()); }

    explicit operator bool() const { return !error_; }
    const std::error_code& error() const { return error_; }

private:
    std::error_code error_;
};

// Reasons without an errno of their own.
enum class FileFailure {
    NotARegularFile = 1,  // a FIFO, a device or a socket stands in place of the file
    NotText,              // NUL bytes: no settings file of ours, nor one edited by hand
};
const std::error_category& fileFailureCategory();
inline std::error_code make_error_code(FileFailure failure) {
    return {static_cast<int>(failure), fileFailureCategory()};
}

}  // namespace kirvo

template <>
struct std::is_error_code_enum<kirvo::FileFailure> : std::true_type {};
