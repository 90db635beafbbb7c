#include "platform/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <system_error>

#include "platform/fs_path.h"
#include "platform/os.h"

extern char** environ;

namespace kirvo::platform {
namespace {

using Clock = std::chrono::steady_clock;

struct Child {
    int pidfd = -1;  // -1: wait by polling waitpid
    bool groupLeader = false;  // started in a process group of its own, whose id is its pid
    bool exited = false;
    int exitCode = 0;
    bool released = false;
};

std::mutex tableMutex;
std::map<ProcessId, Child> children;  // guarded by tableMutex
bool pollingForced = false;           // guarded by tableMutex
bool pidfdUnsupported = false;        // guarded by tableMutex

void closePidfd(Child& child) {
    if (child.pidfd >= 0) ::close(child.pidfd);
    child.pidfd = -1;
}

int exitCodeOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Reaps the child when it has ended; true when it has.
bool reapIfEnded(ProcessId pid, Child& child) {
    if (child.exited) return true;
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == 0) return false;
    child.exited = true;
    // ECHILD: reaped behind our back; the code is lost.
    child.exitCode = result > 0 ? exitCodeOf(status) : -1;
    closePidfd(child);
    return true;
}

void reapAllLocked() {
    for (auto it = children.begin(); it != children.end();) {
        if (reapIfEnded(it->first, it->second) && it->second.released) {
            it = children.erase(it);
        } else {
            ++it;
        }
    }
}

int openPidfdLocked(pid_t pid) {
#ifdef SYS_pidfd_open
    if (pollingForced || pidfdUnsupported) return -1;
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);  // close-on-exec by default
    if (fd < 0 && errno == ENOSYS) pidfdUnsupported = true;
    return static_cast<int>(fd);
#else
    (void)pid;
    return -1;
#endif
}

std::optional<ProcessId> startChild(const std::vector<std::string>& argv, const std::string& workingFolder,
                                    bool ownProcessGroup = false) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (::posix_spawn_file_actions_init(&actions) != 0) return std::nullopt;
    if (::posix_spawnattr_init(&attributes) != 0) {
        ::posix_spawn_file_actions_destroy(&actions);
        return std::nullopt;
    }

    // A program started from a window has no input; a console program that
    // gets a terminal reads the terminal, not this descriptor.
    bool ready = ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0;
    if (!workingFolder.empty()) {
        ready = ready && ::posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str()) == 0;
    }
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Descriptors of this program (sockets, files) must not leak into others.
    ready = ready && ::posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;
#endif

    // Whatever this program blocks or ignores must not carry over.
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signalNumber : {SIGPIPE, SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGCHLD}) sigaddset(&defaults, signalNumber);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (ownProcessGroup) {
        flags |= POSIX_SPAWN_SETPGROUP;
        ready = ready && ::posix_spawnattr_setpgroup(&attributes, 0) == 0;
    }
    ready = ready && ::posix_spawnattr_setsigmask(&attributes, &noSignals) == 0 &&
            ::posix_spawnattr_setsigdefault(&attributes, &defaults) == 0 &&
            ::posix_spawnattr_setflags(&attributes, flags) == 0;

    std::vector<char*> pointers;
    pointers.reserve(argv.size() + 1);
    for (const auto& argument : argv) pointers.push_back(const_cast<char*>(argument.c_str()));
    pointers.push_back(nullptr);

    pid_t pid = 0;
    // glibc reports a failed chdir or exec here, so a returned pid is a started program.
    const bool spawned =
        ready && ::posix_spawn(&pid, argv.front().c_str(), &actions, &attributes, pointers.data(), environ) == 0;
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    if (!spawned) return std::nullopt;

    std::lock_guard lock(tableMutex);
    Child child;
    child.pidfd = openPidfdLocked(pid);
    child.groupLeader = ownProcessGroup;
    children[pid] = child;
    return pid;
}

bool hasSeparator(const std::string& program) { return program.find('/') != std::string::npos; }

WaitResult waitLocked(ProcessId pid, Child& child, int timeoutMs, int& exitCode) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        if (reapIfEnded(pid, child)) {
            exitCode = child.exitCode;
            return WaitResult::Exited;
        }
        const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (remaining <= 0) return WaitResult::Running;
        if (child.pidfd >= 0) {
            pollfd descriptor{child.pidfd, POLLIN, 0};
            const int ready = ::poll(&descriptor, 1, static_cast<int>(remaining));
            if (ready < 0) return errno == EINTR ? WaitResult::Running : WaitResult::Error;
        } else {
            // No process descriptor: short steps keep the return prompt.
            const long stepNs = std::min<long>(remaining, 1) * 1000000L;
            timespec step{0, stepNs};
            ::nanosleep(&step, nullptr);
        }
    }
}

#ifdef __linux__
// True when /proc/<pid>/stat shows a member of the group that has not ended.
// Zombies are left out: they wait for a parent, perhaps one that never reaps.
bool liveMemberListed(const char* pid, pid_t group) {
    std::ifstream file(std::string("/proc/") + pid + "/stat");
    std::string stat;
    if (!std::getline(file, stat)) return false;
    const auto nameEnd = stat.rfind(')');  // the command name may hold blanks and parentheses
    if (nameEnd == std::string::npos) return false;
    char state = 0;
    long parent = 0;
    long memberOf = 0;
    if (std::sscanf(stat.c_str() + nameEnd + 1, " %c %ld %ld", &state, &parent, &memberOf) != 3) return false;
    return memberOf == group && state != 'Z' && state != 'X';
}
#endif

bool groupHasLiveMembers(pid_t group) {
    if (::kill(-group, 0) != 0 && errno == ESRCH) return false;
#ifdef __linux__
    DIR* folder = ::opendir("/proc");
    if (folder == nullptr) return true;
    bool live = false;
    while (const dirent* entry = ::readdir(folder)) {
        if (entry->d_name[0] >= '1' && entry->d_name[0] <= '9' && liveMemberListed(entry->d_name, group)) {
            live = true;
            break;
        }
    }
    ::closedir(folder);
    return live;
#else
    return true;
#endif
}

// Reaps the leader as it ends, so that it does not count as left.
bool anythingLeft(ProcessId pid, Child& child) {
    const bool leaderEnded = reapIfEnded(pid, child);
    return child.groupLeader ? groupHasLiveMembers(static_cast<pid_t>(pid)) : !leaderEnded;
}

bool waitUntilNothingLeft(ProcessId pid, Child& child, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (anythingLeft(pid, child)) {
        if (Clock::now() >= deadline) return false;
        timespec step{0, 10 * 1000000L};
        ::nanosleep(&step, nullptr);
    }
    return true;
}

}  // namespace

std::optional<std::string> findProgram(const std::string& program) {
    if (program.empty()) return std::nullopt;
    if (hasSeparator(program)) {
        // Absolute, because the child resolves a relative path after changing folder.
        std::error_code error;
        const auto absolute = std::filesystem::absolute(toFsPath(program), error);
        if (error) return std::nullopt;
        std::string path = fromFsPath(absolute);
        if (!isExecutableFile(path)) return std::nullopt;
        return path;
    }
    std::string searchPath = environmentVariable("PATH");
    if (searchPath.empty()) searchPath = "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = searchPath.find(':', start);
        std::string folder = searchPath.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (folder.empty()) folder = ".";
        std::string candidate = folder + "/" + program;
        if (isExecutableFile(candidate)) return findProgram(candidate);
        if (end == std::string::npos) return std::nullopt;
        start = end + 1;
    }
}

TerminalEnvironment currentTerminalEnvironment() {
    TerminalEnvironment environment;
    environment.displayPresent =
        !environmentVariable("DISPLAY").empty() || !environmentVariable("WAYLAND_DISPLAY").empty();
    const std::string configured = environmentVariable("KIRVO_TERMINAL");
    if (!configured.empty()) environment.configuredTerminal = findProgram(configured).value_or("");
    environment.xterm = findProgram("xterm").value_or("");
    return environment;
}

std::vector<std::string> spawnArgv(const std::string& programPath, const SpawnRequest& request,
                                   const TerminalEnvironment& environment) {
    std::vector<std::string> argv;
    const bool wantsWindow = request.console && environment.displayPresent &&
                             (request.showCommand == kShowNormal || request.showCommand == kShowMaximized);
    const std::string& terminal =
        environment.configuredTerminal.empty() ? environment.xterm : environment.configuredTerminal;
    if (wantsWindow && !terminal.empty()) {
        argv.push_back(terminal);
        // Only xterm's options are known; a configured terminal gets "-e" alone.
        if (environment.configuredTerminal.empty() && request.showCommand == kShowMaximized) {
            argv.push_back("-maximized");
        }
        argv.push_back("-e");
    }
    argv.push_back(programPath);
    argv.insert(argv.end(), request.arguments.begin(), request.arguments.end());
    return argv;
}

std::optional<ProcessId> spawnProgram(const SpawnRequest& request) {
    reapFinishedChildren();
    const auto path = findProgram(request.program);
    if (!path) return std::nullopt;
    return startChild(spawnArgv(*path, request, currentTerminalEnvironment()), request.workingFolder,
                      request.ownProcessGroup);
}

std::optional<ProcessId> openWithAssociatedProgram(const std::string& documentOrUrl, int, std::uintptr_t) {
    reapFinishedChildren();
#ifdef __APPLE__
    const auto opener = findProgram("open");
#else
    const auto opener = findProgram("xdg-open");
#endif
    if (!opener || documentOrUrl.empty()) return std::nullopt;
    return startChild({*opener, documentOrUrl}, "");
}

WaitResult waitForExit(ProcessId process, int timeoutMs, int& exitCode) {
    std::lock_guard lock(tableMutex);
    const auto found = children.find(process);
    if (found == children.end() || found->second.released) return WaitResult::Error;
    return waitLocked(process, found->second, timeoutMs, exitCode);
}

bool terminateProcess(ProcessId process) {
    std::lock_guard lock(tableMutex);
    reapAllLocked();
    const auto found = children.find(process);
    // An ended child's id may belong to someone else by now: never signal it.
    if (found == children.end() || found->second.released || found->second.exited) return false;
    return ::kill(static_cast<pid_t>(process), SIGTERM) == 0;
}

bool endProcessGroup(ProcessId process, int graceMs) {
    std::lock_guard lock(tableMutex);
    const auto found = children.find(process);
    if (found == children.end() || found->second.released) return false;
    Child& child = found->second;
    // A group's id stays taken while any member lives, so signalling the
    // group is safe even after its leader has ended; a lone child's id is
    // never signalled once it has ended.
    if (!anythingLeft(process, child)) return false;
    const pid_t target = child.groupLeader ? -static_cast<pid_t>(process) : static_cast<pid_t>(process);
    ::kill(target, SIGTERM);
    ::kill(target, SIGCONT);
    if (waitUntilNothingLeft(process, child, std::chrono::milliseconds(std::max(graceMs, 0)))) return true;
    if (anythingLeft(process, child)) ::kill(target, SIGKILL);
    // A killed process is gone at once unless the kernel holds it in a call.
    constexpr std::chrono::seconds kAfterKill(1);
    waitUntilNothingLeft(process, child, kAfterKill);
    return true;
}

void releaseProcess(ProcessId process) {
    std::lock_guard lock(tableMutex);
    const auto found = children.find(process);
    if (found == children.end()) return;
    closePidfd(found->second);
    if (reapIfEnded(process, found->second)) {
        children.erase(found);
    } else {
        found->second.released = true;
    }
}

void reapFinishedChildren() {
    std::lock_guard lock(tableMutex);
    reapAllLocked();
}

void forcePollingWaitForTests(bool on) {
    std::lock_guard lock(tableMutex);
    pollingForced = on;
}

}  // namespace kirvo::platform
