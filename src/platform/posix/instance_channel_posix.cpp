#include "platform/instance_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace kirvo::platform {
namespace {

constexpr char kActivate[] = "activate\n";
constexpr int kReplyWaitMs = 200;
// The holder listens right after it has taken the lock; a request that comes
// in between is retried this long.
constexpr auto kListenWait = std::chrono::milliseconds(500);
constexpr auto kRetryStep = std::chrono::milliseconds(5);

// A folder only this user can enter: $XDG_RUNTIME_DIR, else /tmp/kirvo-<uid>
// made with mode 0700 and checked to be ours and not a link.
std::string privateFolder() {
    struct stat info {};
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime != nullptr && runtime[0] == '/' && stat(runtime, &info) == 0 && S_ISDIR(info.st_mode) &&
        info.st_uid == getuid()) {
        return runtime;
    }
    const std::string folder = "/tmp/kirvo-" + std::to_string(getuid());
    mkdir(folder.c_str(), 0700);
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
        (info.st_mode & 077) != 0) {
        return "";
    }
    return folder;
}

bool fillAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    return true;
}

// Only the holder of the lock comes here, so whatever socket file is there
// was left by an earlier holder and may go.
int listenAt(const std::string& path) {
    sockaddr_un address{};
    if (!fillAddress(path, address)) return -1;
    unlink(path.c_str());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        close(fd);
        unlink(path.c_str());
        return -1;
    }
    return fd;
}

// Best effort: the other instance runs whether or not the request reaches it.
void askToComeForward(const std::string& path) {
    sockaddr_un address{};
    if (!fillAddress(path, address)) return;
    const auto deadline = std::chrono::steady_clock::now() + kListenWait;
    for (;;) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) return;
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            (void)!write(fd, kActivate, sizeof kActivate - 1);
            // Wait briefly for the holder to take the request, so that it is
            // not lost when this process ends at once.
            pollfd done{fd, POLLIN, 0};
            poll(&done, 1, kReplyWaitMs);
            close(fd);
            return;
        }
        close(fd);
        if (std::chrono::steady_clock::now() >= deadline) return;
        std::this_thread::sleep_for(kRetryStep);
    }
}

// What names the program folder's claim: one folder reached by a link, by
// "." and ".." or through a bind mount is one instance. Its device and inode
// where it can be looked at, else its canonical path, else the text.
std::string folderIdentity(const std::string& programFolder) {
    struct stat info {};
    if (stat(programFolder.c_str(), &info) == 0) {
        return "inode:" + std::to_string(static_cast<unsigned long long>(info.st_dev)) + ":" +
               std::to_string(static_cast<unsigned long long>(info.st_ino));
    }
    if (char* canonical = realpath(programFolder.c_str(), nullptr)) {
        std::string path = canonical;
        std::free(canonical);
        return path;
    }
    return programFolder;
}

}  // namespace

InstanceChannel::InstanceChannel(const std::string& programFolder) {
    const std::string folder = privateFolder();
    if (folder.empty()) return;
    const std::string base = folder + "/" + channelNameFor(folderIdentity(programFolder));
    address_ = base + ".sock";
    lockFile_ = base + ".lock";
}

InstanceChannel::~InstanceChannel() {
    // The socket goes before the lock, so it never removes a later holder's.
    if (requests_ >= 0) {
        close(static_cast<int>(requests_));
        unlink(address_.c_str());
    }
    // The lock file stays: removing it would let two processes lock two
    // different files of the same name.
    if (claim_ >= 0) close(static_cast<int>(claim_));
}

InstanceClaim InstanceChannel::claim(bool activate) {
    if (claim_ >= 0) return InstanceClaim::Claimed;
    if (lockFile_.empty()) return InstanceClaim::Unguarded;
    const int fd = open(lockFile_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return InstanceClaim::Unguarded;
    // The kernel drops the lock when the process ends, even by SIGKILL.
    int locked;
    do {
        locked = flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const bool heldByOther = errno == EWOULDBLOCK;
        close(fd);
        if (!heldByOther) return InstanceClaim::Unguarded;
        if (activate) askToComeForward(address_);
        return InstanceClaim::OtherRuns;
    }
    claim_ = fd;
    // Without a socket no one can ask this instance to come forward, but the
    // claim holds all the same.
    requests_ = listenAt(address_);
    return InstanceClaim::Claimed;
}

long long InstanceChannel::readyHandle() const { return requests_; }

bool InstanceChannel::takeActivationRequests() {
    if (requests_ < 0) return false;
    bool activate = false;
    for (;;) {
        const int client = accept4(static_cast<int>(requests_), nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) break;
        // The request, if any, is written right after connecting.
        pollfd ready{client, POLLIN, 0};
        char buffer[32] = {};
        if (poll(&ready, 1, kReplyWaitMs) > 0 && read(client, buffer, sizeof buffer - 1) > 0 &&
            std::strstr(buffer, "activate") != nullptr) {
            activate = true;
        }
        close(client);
    }
    return activate;
}

}  // namespace kirvo::platform
