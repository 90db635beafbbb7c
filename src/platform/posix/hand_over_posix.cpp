/*
 * Replaces the running process with another program, which keeps the process id.
 */
#include "platform/hand_over.h"

#include <unistd.h>

namespace kirvo::platform {

std::optional<std::string> rawArgumentText() {
    return std::nullopt;
}

std::optional<int> handOverRun(const std::string& program, char** argv) {
    ::execv(program.c_str(), argv);
    // Reached only when execv fails.
    return std::nullopt;
}

}  // namespace kirvo::platform
