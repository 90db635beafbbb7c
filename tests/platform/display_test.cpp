/*
 * Checks how X11 and Wayland display names turn into socket addresses, and whether a server is
 * found to listen there. The name tests only compare values. The connection tests are built
 * outside Windows only and use real listeners: an Xvfb process, a Unix socket with a full queue
 * and a TCP port on loopback. Each of them expects an answer while the listener lives and none
 * once it is gone, so the listener must be fully down before the second check.
 */
#include "platform/display.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/process.h"
#include "support/temp_program_folder.h"
#endif

namespace kirvo::platform {
namespace {

using Kind = DisplaySocket::Kind;

TEST(X11DisplaySocket, DisplayNamesGiveTheServersSocket) {
    struct Case {
        const char* display;
        std::optional<DisplaySocket> expected;
    };
    const auto local = [](std::string path, bool abstract) {
        return DisplaySocket{Kind::Local, std::move(path), abstract, "", 0};
    };
    const auto tcp = [](std::string host, int port) {
        return DisplaySocket{Kind::Tcp, "", false, std::move(host), port};
    };
    // The screen after the dot is dropped, and a TCP port is 6000 plus the display number, so
    // localhost:10.0 gives 6010. A name that starts with a slash is itself the socket path, its
    // ":0" included, and has no abstract twin.
    const Case cases[] = {
        {":0", local("/tmp/.X11-unix/X0", true)},
        {":12.1", local("/tmp/.X11-unix/X12", true)},
        {"unix:3", local("/tmp/.X11-unix/X3", true)},
        {"localhost:10.0", tcp("localhost", 6010)},
        {"192.168.1.5:2", tcp("192.168.1.5", 6002)},
        {"[::1]:1", tcp("::1", 6001)},
        {"/private/tmp/launch-x/org.xquartz:0", local("/private/tmp/launch-x/org.xquartz:0", false)},
        {"", std::nullopt},
        {"0", std::nullopt},
        {":", std::nullopt},
        {":x", std::nullopt},
        {":1.", std::nullopt},
        {":99999", std::nullopt},
        {"host::0", std::nullopt},
        {"tcp/host:0", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto socket = x11DisplaySocket(c.display);
        ASSERT_EQ(socket.has_value(), c.expected.has_value()) << c.display;
        if (!socket) continue;
        EXPECT_EQ(socket->kind, c.expected->kind) << c.display;
        EXPECT_EQ(socket->path, c.expected->path) << c.display;
        EXPECT_EQ(socket->alsoAbstract, c.expected->alsoAbstract) << c.display;
        EXPECT_EQ(socket->host, c.expected->host) << c.display;
        EXPECT_EQ(socket->port, c.expected->port) << c.display;
    }
}

// An absolute name ignores the runtime folder; a relative one without a runtime folder has no
// socket. A slash at the end of the folder is not doubled.
TEST(WaylandDisplaySocket, RelativeNamesLiveInTheRuntimeFolder) {
    EXPECT_EQ(waylandDisplaySocket("wayland-0", "/run/user/1000")->path, "/run/user/1000/wayland-0");
    EXPECT_EQ(waylandDisplaySocket("wayland-1", "/run/user/7/")->path, "/run/user/7/wayland-1");
    EXPECT_EQ(waylandDisplaySocket("/tmp/w/sock", "")->path, "/tmp/w/sock");
    EXPECT_FALSE(waylandDisplaySocket("wayland-0", "").has_value());
}

#ifndef _WIN32
// POSIX leaves this declaration to the program. With C linkage it names the global variable even
// inside this namespace.
extern "C" char** environ;

// A display number far above those servers choose for themselves, that no
// server holds now: once this test's server has stopped, no other one that
// starts meanwhile (tests run in parallel) takes its place.
std::string unusedDisplayNumber() {
    for (int n = 300; n < 400; ++n) {
        const std::string number = std::to_string(n);
        // A server may run without a socket file, as one of the cases below does, so the lock file
        // is checked too.
        if (access(("/tmp/.X11-unix/X" + number).c_str(), F_OK) != 0 &&
            access(("/tmp/.X" + number + "-lock").c_str(), F_OK) != 0) {
            return number;
        }
    }
    return "";
}

// A real X server on a display number of its own, listening where its
// options say.
class XServer {
public:
    // number_ stays -1 when a step fails, which the test takes as a reason to skip. If the server
    // starts but reports no number, pid_ is still set and the destructor ends it.
    explicit XServer(const std::vector<std::string>& options) {
        const auto xvfb = findProgram("Xvfb");
        const std::string display = unusedDisplayNumber();
        if (!xvfb || display.empty()) return;
        int ready[2];
        // Close-on-exec keeps both pipe ends out of the server; only the copy made as descriptor 3
        // is passed on.
        if (pipe2(ready, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> words{*xvfb, ":" + display, "-displayfd", "3"};
        words.insert(words.end(), options.begin(), options.end());
        std::vector<char*> argv;
        // argv points into the strings of words, so words must not change until the spawn.
        for (auto& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        // After a failed spawn the pid is unspecified; -1 keeps stop() from using it.
        if (posix_spawn(&pid_, xvfb->c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // With this end still open here, the read below would not see the end of the pipe if the
        // server died early, and would wait out its time.
        close(ready[1]);
        // The server writes its display number once it accepts connections.
        std::string number;
        // Waits up to 10 seconds for each byte and ends at the line break, at the end of the pipe
        // or on a timeout.
        pollfd written{ready[0], POLLIN, 0};
        char c = 0;
        while (pid_ > 0 && poll(&written, 1, 10000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
        close(ready[0]);
        if (!number.empty()) number_ = std::stoi(number);
    }
    ~XServer() { stop(); }

    void stop() {
        // Keeps a second call, such as the destructor's, from handing -1 to kill, which would
        // signal every process it may reach.
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        // Waits until the server has ended, so that its sockets are closed when the caller checks
        // them.
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    int number() const { return number_; }

private:
    pid_t pid_ = -1;
    int number_ = -1;
};

TEST(AcceptsConnections, ARunningXServerAnswersOnEachOfItsSocketsAndAStoppedOneDoesNot) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::vector<std::string> displays;  // "N" stands for the display number
    };
    // ":N" stands for both the socket file and the abstract socket, and each server here offers
    // just one of them, so both must be tried.
    const Case cases[] = {
        {"socket file only", {"-nolisten", "local"}, {":N", "unix:N.0"}},
        {"abstract socket only", {"-nolisten", "unix"}, {":N"}},
    };
    for (const Case& c : cases) {
        XServer server(c.options);
        if (server.number() < 0) GTEST_SKIP() << "no Xvfb here";
        std::vector<DisplaySocket> sockets;
        for (const std::string& display : c.displays) {
            // With display number 300, "unix:N.0" is cut at 5 and becomes "unix:300.0".
            const std::size_t n = display.find('N');
            const auto socket =
                x11DisplaySocket(display.substr(0, n) + std::to_string(server.number()) + display.substr(n + 1));
            ASSERT_TRUE(socket.has_value()) << c.name << ": " << display;
            EXPECT_TRUE(acceptsConnections(*socket, 500)) << c.name << ": " << display;
            sockets.push_back(*socket);
        }
        server.stop();
        for (const DisplaySocket& socket : sockets) EXPECT_FALSE(acceptsConnections(socket, 500)) << c.name;
    }
}
// A busy server: its listen queue is full, so a non-blocking connect gets
// EAGAIN. It is there all the same; taking it for no display would run Kirvo
// without windows at busy moments.
TEST(AcceptsConnections, AServerWhoseListenQueueIsFullIsThere) {
    test::TempProgramFolder temp;
    const std::string path = temp.path("X0");
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, as the copy below includes the terminating zero.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    // Connections that are never accepted, until the queue takes no more.
    std::vector<int> waiting;
    bool full = false;
    while (!full && waiting.size() < 64) {
        // Non-blocking, as a blocking connect would wait for room in the full queue.
        const int client = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        full = connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0;
        ASSERT_TRUE(!full || errno == EAGAIN) << std::strerror(errno);
        waiting.push_back(client);
    }
    ASSERT_TRUE(full) << "the queue never filled";
    EXPECT_TRUE(acceptsConnections(DisplaySocket{Kind::Local, path, false, "", 0}, 500));
    for (const int client : waiting) close(client);
    close(listener);
    unlink(path.c_str());
    EXPECT_FALSE(acceptsConnections(DisplaySocket{Kind::Local, path, false, "", 0}, 500));
}

// Over TCP only the port matters; a loopback listener stands for the server
// (an X server on TCP would be open to the whole network).
TEST(AcceptsConnections, ATcpPortAnswersWhileSomethingListensThere) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port is still 0, so the system picks a free one, which getsockname then reads back in
    // network byte order.
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
    const DisplaySocket server{DisplaySocket::Kind::Tcp, "", false, "127.0.0.1", ntohs(address.sin_port)};
    EXPECT_TRUE(acceptsConnections(server, 500));
    close(listener);
    EXPECT_FALSE(acceptsConnections(server, 500));
}
#endif

}  // namespace
}  // namespace kirvo::platform
