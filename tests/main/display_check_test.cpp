/*
 * Feeds checkDisplay made-up environments and a fixed set of answering sockets, so the test needs
 * neither a real display nor real variables. Every row is turned into two callbacks: one looks a
 * variable up in the row, the other spells the socket it is asked about as text and looks that up
 * in the set. The verdict and the note that come back are then compared with the row.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "main/entry.h"

namespace kirvo {
namespace {

// Spells a socket the way the serving set does: host "remote" with port 6001 becomes
// "remote:6001", and a socket of another kind is its path.
std::string where(const platform::DisplaySocket& socket) {
    if (socket.kind == platform::DisplaySocket::Kind::Tcp) return socket.host + ":" + std::to_string(socket.port);
    return socket.path;
}

TEST(CheckDisplay, WindowsOnlyWhenANamedDisplayAnswers) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> environment;
        bool available;
        std::string noteNames;  // "" when no note is expected
    };
    // The sockets that answer.
    const std::set<std::string> serving = {"/tmp/.X11-unix/X0", "/run/u/wayland-0", "remote:6001"};
    // A display number picks the socket: :0 leads to X0, and remote:1 to TCP port 6000 + 1. The
    // screen suffix in :0.0 makes no difference to the socket.
    const Case cases[] = {
        {"nothing named", {}, false, ""},
        {"local X server", {{"DISPLAY", ":0.0"}}, true, ""},
        {"TCP X server", {{"DISPLAY", "remote:1"}}, true, ""},
        {"no X server there", {{"DISPLAY", ":77"}}, false, "DISPLAY=:77"},
        {"no TCP X server there", {{"DISPLAY", "remote:2"}}, false, "DISPLAY=remote:2"},
        {"platform given", {{"QT_QPA_PLATFORM", "offscreen"}, {"DISPLAY", ":77"}}, true, ""},
        {"Wayland", {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_RUNTIME_DIR", "/run/u"}}, true, ""},
        {"Wayland gone, X there", {{"WAYLAND_DISPLAY", "wayland-9"}, {"XDG_RUNTIME_DIR", "/run/u"}, {"DISPLAY", ":0"}},
         true, ""},
        {"neither there",
         {{"WAYLAND_DISPLAY", "wayland-9"}, {"XDG_RUNTIME_DIR", "/run/u"}, {"DISPLAY", ":77"}},
         false,
         "WAYLAND_DISPLAY=wayland-9 or DISPLAY=:77"},
        {"Wayland without a runtime folder", {{"WAYLAND_DISPLAY", "wayland-0"}}, false, "WAYLAND_DISPLAY=wayland-0"},
        {"a form we cannot check", {{"DISPLAY", "tcp/remote:0"}}, true, ""},
    };
    for (const Case& c : cases) {
        const auto environment = [&c](const std::string& variable) {
            // A variable that the row lacks reads as an empty string, so unset and empty look the
            // same to the check.
            const auto found = c.environment.find(variable);
            return found == c.environment.end() ? std::string() : found->second;
        };
        const auto answers = [&serving](const platform::DisplaySocket& socket) {
            return serving.count(where(socket)) != 0;
        };
        const DisplayCheck check = checkDisplay(environment, answers);
        EXPECT_EQ(check.available, c.available) << c.name;
        if (c.noteNames.empty()) {
            EXPECT_EQ(check.note, "") << c.name;
        } else {
            // The opening parenthesis is part of the search, so a row that expects only DISPLAY
            // fails if the note names WAYLAND_DISPLAY before it.
            EXPECT_NE(check.note.find("(" + c.noteNames + ")"), std::string::npos) << c.name << ": " << check.note;
            EXPECT_EQ(std::count(check.note.begin(), check.note.end(), '\n'), 1) << c.name;
            EXPECT_EQ(check.note.back(), '\n') << c.name;
        }
    }
}

}  // namespace
}  // namespace kirvo
