/*
 * Turns X11 and Wayland display names into the socket a client would connect to, working on the
 * text alone without opening anything. x11DisplaySocket checks the display number first, then lets
 * the part before the colon choose between a local path and TCP. waylandDisplaySocket only joins
 * paths.
 */
#include "platform/display.h"

#include <cctype>

namespace kirvo::platform {
namespace {

constexpr int kX11TcpBase = 6000;
constexpr int kLargestDisplayNumber = 59535;  // 6000 + N stays a port number

bool allDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// "N" or "N.S": the display number, or -1.
int displayNumber(std::string_view text) {
    const auto dot = text.find('.');
    const std::string_view number = text.substr(0, dot);
    // The length limit keeps std::stoi from overflowing: five digits give at most 99999, which the
    // range check below can then refuse.
    if (!allDigits(number) || number.size() > 5) return -1;
    // The screen number must be digits but is then dropped, since ":1.0" and ":1.1" share one
    // socket.
    if (dot != std::string_view::npos && !allDigits(text.substr(dot + 1))) return -1;
    const int value = std::stoi(std::string(number));
    return value <= kLargestDisplayNumber ? value : -1;
}

}  // namespace

std::optional<DisplaySocket> x11DisplaySocket(std::string_view display) {
    // The last colon counts, because an IPv6 host has its own: "[::1]:0" splits into "[::1]" and
    // "0".
    const auto colon = display.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const int number = displayNumber(display.substr(colon + 1));
    if (number < 0) return std::nullopt;
    std::string_view host = display.substr(0, colon);

    DisplaySocket socket;
    if (host.empty() || host == "unix") {
        socket.path = "/tmp/.X11-unix/X" + std::to_string(number);
        socket.alsoAbstract = true;
        return socket;
    }
    if (host.front() == '/') {
        // The whole name is the path, with its ":N" ending kept.
        socket.path = std::string(display);
        return socket;
    }
    // "host::N" is DECnet, and "proto/host" a transport we do not speak.
    if (host.back() == ':' || host.find('/') != std::string_view::npos) return std::nullopt;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    socket.kind = DisplaySocket::Kind::Tcp;
    socket.host = std::string(host);
    socket.port = kX11TcpBase + number;
    return socket;
}

std::optional<DisplaySocket> waylandDisplaySocket(std::string_view display, std::string_view runtimeFolder) {
    DisplaySocket socket;
    if (!display.empty() && display.front() == '/') {
        socket.path = std::string(display);
        return socket;
    }
    if (runtimeFolder.empty()) return std::nullopt;
    socket.path = std::string(runtimeFolder);
    // back() needs a non-empty string, which the check above ensures.
    if (socket.path.back() != '/') socket.path += '/';
    socket.path += display;
    return socket;
}

}  // namespace kirvo::platform
