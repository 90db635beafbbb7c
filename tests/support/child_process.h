#pragma once

// Helpers for tests that start fixture programs.

#ifndef _WIN32
#include <signal.h>
#endif

#include <cerrno>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/process.h"

namespace kirvo::test {

// The lines a recording fixture (record-args, record-pwd) wrote.
inline std::vector<std::string> recordedLines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) result.push_back(line);
    return result;
}

#ifndef _WIN32
// True once the id names no process at all, not even a zombie: the child has
// ended and been reaped.
inline bool processGoneWithin(ProcessId pid, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        platform::reapFinishedChildren();
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}
#endif

}  // namespace kirvo::test
