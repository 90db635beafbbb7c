#pragma once

// Helpers for tests that start fixture programs.

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_result.h"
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

// True for a process that has not ended. A zombie has ended: it only waits
// for a parent to reap it, which an orphan's new parent may never do.
inline bool processRunning(ProcessId pid) {
#ifdef __linux__
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(file, stat)) return false;
    const auto nameEnd = stat.rfind(')');  // the command name may hold blanks and parentheses
    return nameEnd != std::string::npos && stat.size() > nameEnd + 2 && stat[nameEnd + 2] != 'Z';
#else
    return ::kill(static_cast<pid_t>(pid), 0) == 0;
#endif
}
#endif

#ifndef _WIN32
inline int exitCodeOf(bool ok) { return ok ? 0 : 1; }
// The errno of the failure (0 on success), as an exit status carries it.
inline int exitCodeOf(const FileResult& result) { return result.error().value() & 0xff; }

// Runs body in a child process whose files cannot grow beyond limit bytes;
// returns its wait status, whose exit code is exitCodeOf(body()). With the
// signal left to its default, a write that passes the limit kills the child
// as kill -9 would, part-way; ignored, the write fails with EFBIG as on a full
// disk.
template <class Body>
int inChildWithFileSizeLimit(rlim_t limit, bool ignoreSignal, Body body) {
    const pid_t pid = fork();
    if (pid == 0) {
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        const rlimit size{limit, limit};
        setrlimit(RLIMIT_FSIZE, &size);
        signal(SIGXFSZ, ignoreSignal ? SIG_IGN : SIG_DFL);
        _exit(exitCodeOf(body()));
    }
    int status = -1;
    waitpid(pid, &status, 0);
    return status;
}
#endif

}  // namespace kirvo::test
