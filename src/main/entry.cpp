#include "main/entry.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "main/version.h"
#include "storage/file_utils.h"
#include "storage/program_paths.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace kirvo {
namespace {

// The program's arguments without its own path.
std::vector<std::string> processArguments([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
#ifdef _WIN32
    // Windows hands over one raw text; it is split by our own rules so that
    // quotes and blanks behave the same in every start mode.
    const wchar_t* wide = GetCommandLineW();
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string raw(size > 0 ? static_cast<std::size_t>(size - 1) : 0, '\0');
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, wide, -1, raw.data(), size, nullptr, nullptr);
    return SplitCommandLine(CommandLineAfterProgram(raw));
#else
    // The shell has already split and unquoted the arguments.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
#endif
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

bool displayAvailable() {
#ifdef _WIN32
    return true;
#else
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
#endif
}

bool runsInConsole(const StartArguments& start) { return start.console || !displayAvailable(); }

}  // namespace kirvo
