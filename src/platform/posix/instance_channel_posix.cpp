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
#include <string_view>
#include <thread>

namespace kirvo::platform {

struct InstanceChannel::Listener {};

namespace {

// A request's bytes end with the stream.
constexpr std::size_t kMaxRequest = kMaxInstanceRequest;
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

// Writes all of bytes, waiting at most until deadline; false when it could not.
bool sendAll(int fd, std::string_view bytes, std::chrono::steady_clock::time_point deadline) {
    while (!bytes.empty()) {
        const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd ready{fd, POLLOUT, 0};
        poll(&ready, 1, static_cast<int>(left.count()));
    }
    return true;
}

// Best effort: the other instance runs whether or not the request reaches it.
void askToComeForward(const std::string& path, const std::string& file) {
    const std::string request = instanceRequestBytes(file);
    sockaddr_un address{};
    if (!fillAddress(path, address)) return;
    const auto deadline = std::chrono::steady_clock::now() + kListenWait;
    for (;;) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) return;
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            if (sendAll(fd, request, std::chrono::steady_clock::now() + std::chrono::milliseconds(kReplyWaitMs))) {
                // The end of the request; then wait briefly for the holder to
                // take it, so that it is not lost when this process ends at once.
                shutdown(fd, SHUT_WR);
                pollfd done{fd, POLLIN, 0};
                poll(&done, 1, kReplyWaitMs);
            }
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
        if (activate) askToComeForward(address_, handOver_);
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
    bool activate = false;
    for (const InstanceRequest& request : takeRequests()) activate = activate || request.activate;
    return activate;
}

namespace {

// What one client sent: up to kMaxRequest + 1 bytes, read until it ends its
// side or kReplyWaitMs have passed, so that no client can hold us up.
std::string readRequest(int client) {
    std::string bytes;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReplyWaitMs);
    char buffer[4096];
    while (bytes.size() <= kMaxRequest) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{client, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
        const ssize_t got = recv(client, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (got <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

}  // namespace

std::vector<InstanceRequest> InstanceChannel::takeRequests() {
    std::vector<InstanceRequest> requests;
    if (requests_ < 0) return requests;
    for (;;) {
        const int client = accept4(static_cast<int>(requests_), nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) break;
        // The socket lives in a folder only this user can enter; the peer's
        // user is checked all the same.
        ucred peer{};
        socklen_t size = sizeof peer;
        if (getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid()) {
            InstanceRequest request = parseInstanceRequest(readRequest(client));
            if (request.activate) requests.push_back(std::move(request));
        }
        close(client);
    }
    return requests;
}

}  // namespace kirvo::platform
