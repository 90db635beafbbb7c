/*
 * Finds out whether a display server accepts connections by making one and closing it at once,
 * without sending anything. A TCP display is resolved and its addresses are tried in turn against
 * one shared deadline; a local one is tried by its socket file first and, on Linux, by its
 * abstract name if that fails. The timeout applies to TCP only.
 */
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>

#include "platform/display.h"

namespace kirvo::platform {
namespace {

using Clock = std::chrono::steady_clock;

// A local connect never waits for the server; a full backlog still means a
// server is there.
bool connectsLocally(const std::string& name, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;  // an abstract name starts with a zero byte
    // For a file name this leaves room for the zero byte that is counted in the length below.
    if (name.empty() || name.size() + offset >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path + offset, name.data(), name.size());
    // A file name ends with its zero byte; an abstract one ends where its length says.
    const std::size_t used = offset + name.size() + (abstract ? 0 : 1);
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + used);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 || errno == EAGAIN;
    close(fd);
    return connected;
}

bool connectsBefore(const addrinfo& candidate, Clock::time_point deadline) {
    const int fd = socket(candidate.ai_family, candidate.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                          candidate.ai_protocol);
    if (fd < 0) return false;
    bool connected = connect(fd, candidate.ai_addr, candidate.ai_addrlen) == 0;
    if (!connected && errno == EINPROGRESS) {
        // Rounded up, so that 0.4 ms left still polls for 1 ms instead of counting as expired.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd writable{fd, POLLOUT, 0};
        int error = 0;
        socklen_t size = sizeof error;
        // Writable only means that the attempt has ended; SO_ERROR tells whether it succeeded. A
        // timeout or an interrupted poll counts as not connected.
        connected = left > 0 && poll(&writable, 1, static_cast<int>(left)) == 1 &&
                    getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    close(fd);
    return connected;
}

bool connectsOverTcp(const std::string& host, int port, int timeoutMs) {
    // Taken before the lookup, so time spent resolving the name is no longer available for
    // connecting: with 500 ms allowed and 200 ms spent, 300 ms remain for all addresses together.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
    bool connected = false;
    for (const addrinfo* candidate = found; candidate != nullptr && !connected && Clock::now() < deadline;
         candidate = candidate->ai_next) {
        connected = connectsBefore(*candidate, deadline);
    }
    freeaddrinfo(found);
    return connected;
}

}  // namespace

bool acceptsConnections(const DisplaySocket& socket, int timeoutMs) {
    if (socket.kind == DisplaySocket::Kind::Tcp) return connectsOverTcp(socket.host, socket.port, timeoutMs);
    if (connectsLocally(socket.path, false)) return true;
#ifdef __linux__
    if (socket.alsoAbstract) return connectsLocally(socket.path, true);
#endif
    return false;
}

}  // namespace kirvo::platform
