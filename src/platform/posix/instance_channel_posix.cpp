#include "platform/instance_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kirvo::platform {
namespace {

constexpr char kActivate[] = "activate\n";
constexpr int kReplyWaitMs = 200;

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

int connectTo(const std::string& path) {
    sockaddr_un address{};
    if (!fillAddress(path, address)) return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

InstanceChannel::InstanceChannel(const std::string& programFolder) {
    const std::string folder = privateFolder();
    if (!folder.empty()) address_ = folder + "/" + channelNameFor(programFolder) + ".sock";
}

InstanceChannel::~InstanceChannel() {
    if (listener_ >= 0) {
        close(static_cast<int>(listener_));
        unlink(address_.c_str());
    }
}

bool InstanceChannel::otherInstanceRunning(bool activate) {
    const int fd = connectTo(address_);
    if (fd < 0) return false;
    if (activate) {
        // Best effort: the other instance is running whether or not it reads.
        (void)!write(fd, kActivate, sizeof kActivate - 1);
    }
    // Wait briefly for the listener to take the request, so that it is not
    // lost when this process ends at once.
    pollfd done{fd, POLLIN, 0};
    if (activate) poll(&done, 1, kReplyWaitMs);
    close(fd);
    return true;
}

bool InstanceChannel::listen() {
    if (listener_ >= 0) return true;
    sockaddr_un address{};
    if (!fillAddress(address_, address)) return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // A socket file nobody answers on was left by an instance that died.
        if (errno != EADDRINUSE || otherInstanceRunning(false) || unlink(address_.c_str()) != 0 ||
            bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(fd);
            return false;
        }
    }
    if (::listen(fd, 8) != 0) {
        close(fd);
        unlink(address_.c_str());
        return false;
    }
    listener_ = fd;
    return true;
}

long long InstanceChannel::readyHandle() const { return listener_; }

bool InstanceChannel::takeActivationRequests() {
    if (listener_ < 0) return false;
    bool activate = false;
    for (;;) {
        const int client = accept4(static_cast<int>(listener_), nullptr, nullptr, SOCK_CLOEXEC);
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
