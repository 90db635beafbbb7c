#pragma once

// The outcome of reading or writing a file: success, or the reason it failed,
// so that a message can say "No space left on device" where a bare failure
// leaves the user guessing. True on success, as the store's writes always were.

#include <string>
#include <system_error>
#include <utility>

namespace kirvo {

class FileResult {
public:
    FileResult() = default;  // success
    FileResult(std::error_code error) : error_(error) {}
    static FileResult ofErrno(int number) { return std::error_code(number, std::generic_category()); }
    // A write refused because the file's code page has no code for character
    // (UTF-8): storing it would turn it into "?".
    static FileResult outsideCodePage(std::string character, unsigned codePage);

    explicit operator bool() const { return !error_; }
    const std::error_code& error() const { return error_; }
    // What outsideCodePage was made of; empty and 0 for any other failure.
    const std::string& character() const { return character_; }
    unsigned codePage() const { return codePage_; }

private:
    std::error_code error_;
    std::string character_;
    unsigned codePage_ = 0;
};

// Reasons without an errno of their own.
enum class FileFailure {
    NotARegularFile = 1,  // a FIFO, a device or a socket stands in place of the file
    NotText,              // NUL bytes: no settings file of ours, nor one edited by hand
    OutsideCodePage,      // a written text holds a character the file's code page lacks
};
const std::error_category& fileFailureCategory();
inline std::error_code make_error_code(FileFailure failure) {
    return {static_cast<int>(failure), fileFailureCategory()};
}

inline FileResult FileResult::outsideCodePage(std::string character, unsigned codePage) {
    FileResult result(make_error_code(FileFailure::OutsideCodePage));
    result.character_ = std::move(character);
    result.codePage_ = codePage;
    return result;
}

}  // namespace kirvo

template <>
struct std::is_error_code_enum<kirvo::FileFailure> : std::true_type {};
