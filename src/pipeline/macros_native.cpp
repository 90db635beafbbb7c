// The macro expansion with this machine's folders and the configuration file.
// Kept apart from the rules so that those link and test on their own.

#include "pipeline/macros.h"

#include "storage/file_utils.h"
#include "storage/program_paths.h"
#include "storage/settings_keys.h"

namespace kirvo {

namespace {
constexpr int kDesktopFolderNumber = 0;
constexpr int kDocumentsFolderNumber = 5;
}  // namespace

MacroEnvironment nativeMacroEnvironment() {
    MacroEnvironment environment;
    environment.style = kNativePathStyle;
    environment.windowsFolder = WindowsFolder();
    environment.desktopFolder = SpecialFolder(kDesktopFolderNumber);
    environment.documentsFolder = SpecialFolder(kDocumentsFolderNumber);
    environment.programFolder = ProgramFolder();
    environment.shortPath = [](const std::string& path) { return ShortPath(path); };
    return environment;
}

std::string ExpandSystemMacros(std::string_view text) {
    // Asking the system for its folders is not free; most texts hold no macro.
    if (text.find('$') == std::string_view::npos) return std::string(text);
    return ExpandSystemMacros(text, nativeMacroEnvironment());
}

std::string ExpandMacros(std::string_view text, MacroOptions options, std::string& configurationFile,
                         const std::string& targetFile, const std::string& settingsFile) {
    // Without a "$" nothing is read, not even the current configuration's name.
    if (text.find('$') == std::string_view::npos) return std::string(text);
    if (configurationFile.empty()) configurationFile = ConfigurationPath(true, settingsFile);
    const std::string console = readString(configuration::Console, configurationFile);
    return ExpandMacros(text, options, console, targetFile, nativeMacroEnvironment());
}

bool namesExistingFileExpanded(const std::string& entry, const AppState& state) {
    std::string currentConfiguration;
    return blnFileExists(ExpandMacros(ExpandSystemMacros(entry), MacroOptions{}, currentConfiguration,
                                      state.TargetFile, state.SettingsFile));
}

}  // namespace kirvo
