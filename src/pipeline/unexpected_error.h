#pragma once

// Commands catch what they did not expect and report it to the user; this
// turns whatever was thrown into the number and description they show.

#include <cerrno>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <system_error>

namespace kirvo {

struct UnexpectedError {
    int number = 0;  // errno-style; 0 when the cause carries none
    std::string description;
};

// Runs body; an exception becomes the error returned (nothing escapes).
template <typename Body>
std::optional<UnexpectedError> catchUnexpected(Body&& body) {
    try {
        body();
        return std::nullopt;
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
