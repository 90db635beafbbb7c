#pragma once

// Commands catch what they did not expect and report it to the user; this
// turns whatever was thrown into the number and description they show.

#include <cerrno>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace kirvo {

struct UnexpectedError {
    int number = 0;  // errno-style; 0 when the cause carries none
    std::string description;
};

// A failed file operation whose report names the file.
class FileError : public std::system_error {
public:
    FileError(std::error_code code, std::string path) : std::system_error(code), path_(std::move(path)) {}
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// What a failed read or write of path shows: the path and the reason, with
// the reason's number. Every report of a file that could not be written says
// it this way.
inline UnexpectedError fileFailure(const std::string& path, const std::error_code& error) {
    return UnexpectedError{error.value(), path + ": " + error.message()};
}

// Runs body; an exception becomes the error returned (nothing escapes).
template <typename Body>
std::optional<UnexpectedError> catchUnexpected(Body&& body) {
    try {
        body();
        return std::nullopt;
    } catch (const FileError& error) {
        return fileFailure(error.path(), error.code());
    } catch (const std::system_error& error) {
        return UnexpectedError{error.code().value(), error.code().message()};
    } catch (const std::bad_alloc&) {
        return UnexpectedError{ENOMEM, std::generic_category().message(ENOMEM)};
    } catch (const std::exception& error) {
        return UnexpectedError{0, error.what()};
    } catch (...) {
        return UnexpectedError{0, "Unknown error"};
    }
}

}  // namespace kirvo
