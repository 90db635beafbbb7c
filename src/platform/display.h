#pragma once

// Where a display server named by the environment listens, and whether it
// answers there: what tells, before any toolkit is loaded, whether windows
// can be shown at all.

#include <optional>
#include <string>
#include <string_view>

namespace kirvo::platform {

struct DisplaySocket {
    enum class Kind { Local, Tcp };
    Kind kind = Kind::Local;
    std::string path;           // Local: the socket file
    bool alsoAbstract = false;  // Local: Linux X servers listen on "@" + path as well
    std::string host;           // Tcp
    int port = 0;               // Tcp
};

// The socket of an X11 display name (DISPLAY): ":N[.S]" and "unix:N[.S]" are
// the local socket /tmp/.X11-unix/XN; "host:N[.S]" is TCP port 6000 + N of
// host ("[addr]" for IPv6); an absolute path ending in ":N[.S]" is that
// socket file itself. nullopt for any other form: then nothing is known.
std::optional<DisplaySocket> x11DisplaySocket(std::string_view display);

// The socket of a Wayland display (WAYLAND_DISPLAY): an absolute name as it
// is, else the name in the runtime folder. nullopt when the name is relative
// and there is no runtime folder: no client can reach it then.
std::optional<DisplaySocket> waylandDisplaySocket(std::string_view display, std::string_view runtimeFolder);

#ifndef _WIN32
// True when something accepts a connection on the socket (the connection is
// closed again at once). A TCP connect waits at most timeoutMs.
bool acceptsConnections(const DisplaySocket& socket, int timeoutMs);
#endif

}  // namespace kirvo::platform
