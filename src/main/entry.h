#pragma once

// What both program entries share: reading the arguments, the answers to
// --help and --version, and the choice between windows and the console.

#include <functional>
#include <optional>
#include <string>

#include "main/command_line.h"
#include "platform/display.h"

namespace kirvo {

// The arguments of this process read as switches and a target file; the
// target is made a full path.
StartArguments readStartArguments(int argc, char** argv);

// The exit status when the arguments ask only for the usage or the version
// (printed on standard output); nullopt otherwise.
std::optional<int> answerInformationSwitches(const StartArguments& start);

struct DisplayCheck {
    bool available = false;
    std::string note;  // one line for standard error when a named display cannot be reached
};

using EnvironmentLookup = std::function<std::string(const std::string& name)>;
using DisplayProbe = std::function<bool(const platform::DisplaySocket&)>;

// Whether windows can be shown: Qt is given a platform explicitly
// (QT_QPA_PLATFORM), or a display named by WAYLAND_DISPLAY or DISPLAY
// answers on its socket. A display name of a form we cannot check is taken
// as reachable, so that the toolkit decides.
DisplayCheck checkDisplay(const EnvironmentLookup& environment, const DisplayProbe& answers);

// True when this run must not open any window: -console, or no display can
// be reached (always false on Windows). When a display is named but cannot be
// reached, says so once on standard error.
bool runsInConsole(const StartArguments& start);

// The windowed program that the program at executablePath hands a window run
// to: kirvo-gui (kirvo-gui.exe on Windows) beside it (a build tree, the
// Windows folder), else ../libexec/kirvo/kirvo-gui (an install under any
// prefix); the first that is an executable file, else the one beside it, so
// that the failure names a path.
std::string guiProgramFor(const std::string& executablePath);

}  // namespace kirvo
