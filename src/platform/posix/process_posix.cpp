#include "platform/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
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
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/fs_path.h"
#include "platform/os.h"

extern char** environ;

namespace kirvo::platform {
namespace {

using Clock = std::chrono::steady_clock;

struct Child {
    int pidfd = -1;  // -1: wait by polling waitpid
    bool groupLeader = false;  // started in a process group of its own, whose id is its pid
    // Linux, group leaders: the environment entry every process of its tree
    // inherits, which finds those that left the group (setsid, a daemon).
    std::string treeMark;
    bool exited = false;
    int exitCode = 0;
    bool released = false;
    int errorFile = -1;  // its standard error, kept until released; -1: none
};

std::mutex tableMutex;
std::map<ProcessId, Child> children;  // guarded by tableMutex
bool pollingForced = false;           // guarded by tableMutex
bool pidfdUnsupported = false;        // guarded by tableMutex
#ifdef __linux__
bool adopting = false;    // guarded by tableMutex: this process is a child subreaper
bool adoptedAny = false;  // guarded by tableMutex: it has been one
#endif

constexpr std::string_view kTreeEntryPrefix = "KIRVO_COMPILE_TREE=";

void closePidfd(Child& child) {
    if (child.pidfd >= 0) ::close(child.pidfd);
    child.pidfd = -1;
}

void closeErrorFile(Child& child) {
    if (child.errorFile >= 0) ::close(child.errorFile);
    child.errorFile = -1;
}

// An unlinked file in the temporary folder for a child's standard error:
// nothing to drain while the child runs, nothing left behind, and a
// grandchild that keeps it open writes on unharmed. Opened for appending, so
// that emptying it (discardErrorOutput) puts the child's next line at its
// start. -1 when none can be made.
int newErrorFile() {
    std::string folder = environmentVariable("TMPDIR");
    if (folder.empty()) folder = "/tmp";
#ifdef O_TMPFILE
    const int unnamed = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_APPEND | O_CLOEXEC, 0600);
    if (unnamed >= 0) return unnamed;
#endif
    // Without O_TMPFILE (kernel or file system): a named file, unlinked at once.
    std::string name = folder + "/kirvo-errors.XXXXXX";
    const int named = ::mkostemp(name.data(), O_APPEND | O_CLOEXEC);
    if (named < 0) return -1;
    ::unlink(name.c_str());
    return named;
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

#ifdef __linux__
struct ProcessEntry {
    pid_t pid = 0;
    pid_t parent = 0;
    char state = 0;
};

// Every process /proc lists, from the stat line of each.
std::vector<ProcessEntry> listProcesses() {
    std::vector<ProcessEntry> entries;
    DIR* folder = ::opendir("/proc");
    if (folder == nullptr) return entries;
    while (const dirent* entry = ::readdir(folder)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
        std::ifstream file(std::string("/proc/") + entry->d_name + "/stat");
        std::string stat;
        if (!std::getline(file, stat)) continue;
        const auto nameEnd = stat.rfind(')');  // the command name may hold blanks and parentheses
        if (nameEnd == std::string::npos) continue;
        ProcessEntry process;
        long parent = 0;
        if (std::sscanf(stat.c_str() + nameEnd + 1, " %c %ld", &process.state, &parent) != 2) continue;
        process.pid = static_cast<pid_t>(std::atol(entry->d_name));
        process.parent = static_cast<pid_t>(parent);
        entries.push_back(process);
    }
    ::closedir(folder);
    return entries;
}

bool ended(const ProcessEntry& process) { return process.state == 'Z' || process.state == 'X'; }

// Orphans this process adopted as subreaper are its children too: reaped
// here once they end, so none stays a zombie. The kernel names the ended
// children one by one (WNOWAIT leaves each in place until it is reaped), so
// the cost does not grow with the processes of the machine. Children of the
// table are reaped through reapIfEnded, which keeps their codes.
void reapAdoptedLocked() {
    if (!adoptedAny) return;
    for (;;) {
        siginfo_t info{};
        const int looked = ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT);
        if (looked != 0 && errno == EINTR) continue;
        if (looked != 0 || info.si_pid == 0) return;  // ECHILD: no children; 0: none has ended
        // An entry already reaped may share its id with a newer child.
        const auto tabled = children.find(info.si_pid);
        if (tabled != children.end() && !tabled->second.exited) {
            reapIfEnded(tabled->first, tabled->second);
            continue;
        }
        int status = 0;
        pid_t reaped;
        do {
            reaped = ::waitpid(info.si_pid, &status, WNOHANG);
        } while (reaped < 0 && errno == EINTR);
        if (reaped <= 0) return;
    }
}

bool environmentHolds(pid_t pid, const std::string& entry) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
    for (std::string variable; std::getline(file, variable, '\0');) {
        if (variable == entry) return true;
    }
    return false;
}

// The live descendants of this process that carry mark in their environment:
// everything a compile started, wherever it went in the tree (adopted
// orphans included), and nothing of the players and launcher items.
std::vector<pid_t> markedDescendants(const std::string& mark) {
    std::vector<pid_t> found;
    if (mark.empty()) return found;
    const std::vector<ProcessEntry> processes = listProcesses();
    std::multimap<pid_t, const ProcessEntry*> byParent;
    for (const ProcessEntry& process : processes) byParent.emplace(process.parent, &process);
    std::vector<pid_t> pending{::getpid()};
    std::string entry(kTreeEntryPrefix);
    entry += mark;
    while (!pending.empty()) {
        const pid_t parent = pending.back();
        pending.pop_back();
        const auto [first, last] = byParent.equal_range(parent);
        for (auto it = first; it != last; ++it) {
            const ProcessEntry& process = *it->second;
            pending.push_back(process.pid);
            if (!ended(process) && environmentHolds(process.pid, entry)) found.push_back(process.pid);
        }
    }
    return found;
}

// While a compile runs, orphans of its tree come to this process instead of
// init, so that a stop still finds them.
void adoptOrphansLocked(bool on) {
    if (adopting == on) return;
    if (::prctl(PR_SET_CHILD_SUBREAPER, on ? 1 : 0, 0, 0, 0) != 0) return;
    adopting = on;
    adoptedAny = adoptedAny || on;
}

bool anyGroupLeaderRunningLocked() {
    return std::any_of(children.begin(), children.end(),
                       [](const auto& entry) { return entry.second.groupLeader && !entry.second.released; });
}
#else
void reapAdoptedLocked() {}
std::vector<pid_t> markedDescendants(const std::string&) { return {}; }
#endif

std::string newTreeMark() {
    static std::mt19937_64 random{std::random_device{}()};
    return std::to_string(::getpid()) + "-" + std::to_string(random());
}

void reapAllLocked() {
    reapAdoptedLocked();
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
                                    bool ownProcessGroup, bool keepErrorOutput) {
    // The environment, with the tree's mark for a group leader.
    std::string treeMark;
    std::vector<char*> environment;
    std::string markEntry;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (std::string_view(*variable).starts_with(kTreeEntryPrefix)) continue;  // an outer compile's
        environment.push_back(*variable);
    }
#ifdef __linux__
    if (ownProcessGroup) {
        treeMark = newTreeMark();
        markEntry.assign(kTreeEntryPrefix);
        markEntry += treeMark;
        environment.push_back(markEntry.data());
        std::lock_guard lock(tableMutex);
        adoptOrphansLocked(true);
    }
#endif
    environment.push_back(nullptr);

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
    const int errorFile = keepErrorOutput ? newErrorFile() : -1;
    if (errorFile >= 0) ready = ready && ::posix_spawn_file_actions_adddup2(&actions, errorFile, 2) == 0;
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
        ready &&
        ::posix_spawn(&pid, argv.front().c_str(), &actions, &attributes, pointers.data(), environment.data()) == 0;
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    std::lock_guard lock(tableMutex);
    if (!spawned) {
        if (errorFile >= 0) ::close(errorFile);
#ifdef __linux__
        if (!anyGroupLeaderRunningLocked()) adoptOrphansLocked(false);
#endif
        return std::nullopt;
    }

    Child child;
    child.pidfd = openPidfdLocked(pid);
    child.groupLeader = ownProcessGroup;
    child.treeMark = treeMark;
    child.errorFile = errorFile;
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
    if (!child.groupLeader) return !leaderEnded;
    return groupHasLiveMembers(static_cast<pid_t>(pid)) || !markedDescendants(child.treeMark).empty();
}

// The group, and those of its tree that left it.
void signalTree(ProcessId pid, const Child& child, int signalNumber) {
    const pid_t target = child.groupLeader ? -static_cast<pid_t>(pid) : static_cast<pid_t>(pid);
    ::kill(target, signalNumber);
    if (!child.groupLeader) return;
    for (const pid_t member : markedDescendants(child.treeMark)) ::kill(member, signalNumber);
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
    if (!environment.displayPresent) return environment;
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
                      request.ownProcessGroup, request.keepErrorOutput);
}

std::optional<ProcessId> openWithAssociatedProgram(const std::string& documentOrUrl, int, std::uintptr_t,
                                                   bool keepErrorOutput) {
    reapFinishedChildren();
#ifdef __APPLE__
    const auto opener = findProgram("open");
#else
    const auto opener = findProgram("xdg-open");
#endif
    if (!opener || documentOrUrl.empty()) return std::nullopt;
    return startChild({*opener, documentOrUrl}, "", false, keepErrorOutput);
}

std::string errorOutputStart(ProcessId process, std::size_t maxBytes) {
    std::lock_guard lock(tableMutex);
    const auto found = children.find(process);
    if (found == children.end() || found->second.errorFile < 0) return {};
    std::string bytes(maxBytes, '\0');
    std::size_t got = 0;
    while (got < maxBytes) {
        // pread: the offset the child shares stays where it is.
        const ssize_t read = ::pread(found->second.errorFile, bytes.data() + got, maxBytes - got,
                                     static_cast<off_t>(got));
        if (read < 0 && errno == EINTR) continue;
        if (read <= 0) break;
        got += static_cast<std::size_t>(read);
    }
    bytes.resize(got);
    return bytes;
}

void discardErrorOutput(ProcessId process) {
    std::lock_guard lock(tableMutex);
    const auto found = children.find(process);
    if (found == children.end() || found->second.errorFile < 0) return;
    // A failure leaves the file as it was: it is only read for a failed start.
    [[maybe_unused]] const int truncated = ::ftruncate(found->second.errorFile, 0);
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
    signalTree(process, child, SIGTERM);
    signalTree(process, child, SIGCONT);
    if (waitUntilNothingLeft(process, child, std::chrono::milliseconds(std::max(graceMs, 0)))) return true;
    if (anythingLeft(process, child)) signalTree(process, child, SIGKILL);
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
    closeErrorFile(found->second);
    if (reapIfEnded(process, found->second)) {
        children.erase(found);
    } else {
        found->second.released = true;
    }
#ifdef __linux__
    // Orphans of players and launcher items go to init again.
    if (!anyGroupLeaderRunningLocked()) adoptOrphansLocked(false);
#endif
    reapAdoptedLocked();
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
