#include "main/entry.h"

#include <cstdio>
#include <string>
#include <vector>

#include "pipeline/version.h"
#include "platform/hand_over.h"
#include "platform/os.h"
#include "storage/paths.h"
#include "storage/file_utils.h"
#include "storage/program_paths.h"

namespace kirvo {
namespace {

// The program's arguments without its own path.
std::vector<std::string> processArguments(int argc, char** argv) {
    // Windows hands over one raw text; it is split by our own rules so that
    // quotes and blanks behave the same in every start mode.
    if (const auto raw = platform::rawArgumentText()) return SplitCommandLine(*raw);
    // The shell has already split and unquoted the arguments.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace

StartArguments readStartArguments(int argc, char** argv) {
    StartArguments start = ReadArguments(processArguments(argc, argv), ProgramFolder(), kNativeSwitchLeads,
                                         [](const std::string& path) { return blnFileExists(path); });
    // The target is kept as a full path: its folder is what the $file macros
    // and the log window need, whatever the current folder is later.
    if (!start.file.empty()) start.file = AbsolutePath(start.file);
    return start;
}

std::optional<int> answerInformationSwitches(const StartArguments& start) {
    if (start.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (start.version) {
        std::printf("kirvo %s\n", VersionString().c_str());
        return 0;
    }
    return std::nullopt;
}

DisplayCheck checkDisplay(const EnvironmentLookup& environment, const DisplayProbe& answers) {
    if (!environment("QT_QPA_PLATFORM").empty()) return {true, ""};
    const std::string wayland = environment("WAYLAND_DISPLAY");
    const std::string x11 = environment("DISPLAY");
    if (wayland.empty() && x11.empty()) return {false, ""};
    std::string tried;
    if (!wayland.empty()) {
        const auto socket = platform::waylandDisplaySocket(wayland, environment("XDG_RUNTIME_DIR"));
        if (socket && answers(*socket)) return {true, ""};
        tried = "WAYLAND_DISPLAY=" + wayland;
    }
    if (!x11.empty()) {
        const auto socket = platform::x11DisplaySocket(x11);
        if (!socket || answers(*socket)) return {true, ""};
        tried += (tried.empty() ? "" : " or ") + std::string("DISPLAY=") + x11;
    }
    return {false, "kirvo: cannot reach the display (" + tried + "); running without windows.\n"};
}

bool runsInConsole(const StartArguments& start) {
    if (start.console) return true;
#ifdef _WIN32
    return false;
#else
    // A TCP display is given a short time: a compile must not wait long for
    // a server that is not there.
    constexpr int kTcpTimeoutMs = 500;
    const DisplayCheck display = checkDisplay(
        [](const std::string& name) { return platform::environmentVariable(name); },
        [](const platform::DisplaySocket& socket) { return platform::acceptsConnections(socket, kTcpTimeoutMs); });
    if (!display.note.empty()) std::fputs(display.note.c_str(), stderr);
    return !display.available;
#endif
}

std::string guiProgramFor(const std::string& executablePath) {
    const std::string folder = FolderOf(executablePath);
    const std::string name = platform::executableFileName("kirvo-gui");
    const std::string beside = folder + name;
    const std::string prefix = FolderOf(RemoveBackslash(folder));
    const std::string installed =
        prefix + "libexec" + separatorOf() + "kirvo" + separatorOf() + name;
    for (const std::string& candidate : {beside, installed}) {
        if (platform::isExecutableFile(candidate)) return candidate;
    }
    return beside;
}

}  // namespace kirvo
