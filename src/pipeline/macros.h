#pragma once

// The $-macros of configuration texts and launcher items.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "storage/app_state.h"
#include "storage/paths.h"

namespace kirvo {

// Everything the expansion needs from the machine, so that the rules can be
// tested with any path style. Built only when a text holds a "$".
struct MacroEnvironment {
    PathStyle style = kNativePathStyle;
    std::string windowsFolder;   // no trailing separator unless a root
    std::string desktopFolder;   // as the special-folder service reports it
    std::string documentsFolder;
    std::string programFolder;   // with its trailing separator
    std::function<std::string(const std::string&)> shortPath;  // ShortPath rule
};

// The environment of this machine and program.
MacroEnvironment nativeMacroEnvironment();

// $systemroot$, $windir$, $desktop$, $mydocument$, $homedrive$ ... $hp2$.
std::string ExpandSystemMacros(std::string_view text);
std::string ExpandSystemMacros(std::string_view text, const MacroEnvironment& environment);

// The system macros of one environment prepared once, for callers that
// expand many texts (a long list of launcher items).
class SystemMacroExpansion {
public:
    explicit SystemMacroExpansion(const MacroEnvironment& environment);
    ~SystemMacroExpansion();
    SystemMacroExpansion(const SystemMacroExpansion&) = delete;
    SystemMacroExpansion& operator=(const SystemMacroExpansion&) = delete;
    // ExpandSystemMacros(text, environment).
    std::string operator()(std::string_view text) const;

private:
    struct Prepared;
    std::unique_ptr<Prepared> prepared_;
};

// How the folder and file names of the console and target macros are
// written: short (8.3) forms or long ones, independently.
struct MacroOptions {
    bool shortFolders = false;
    bool shortNames = false;
};

// All macros. configurationFile "" means the current configuration of
// settingsFile, and the variable then receives its path. targetFile is the
// program's target file.
std::string ExpandMacros(std::string_view text, MacroOptions options, std::string& configurationFile,
                         const std::string& targetFile, const std::string& settingsFile);
// The existence test of the list cleaning (GetPathFile2Array) for program
// lists and the history: entry names an existing file once the system macros
// and then all macros (long names, the current configuration, the
// target file) are expanded.
bool namesExistingFileExpanded(const std::string& entry, const AppState& state);

// The same with the console path (Configure/Console, unexpanded) given instead
// of read from a configuration file.
std::string ExpandMacros(std::string_view text, MacroOptions options, const std::string& consolePath,
                         const std::string& targetFile, const MacroEnvironment& environment);

}  // namespace kirvo
