// External programs: the launcher item rules behind launcher_external_programs.cpp.
#include "launcher/launcher_items.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "pipeline/macros.h"
#include "storage/ini_snapshot.h"
#include "storage/program_paths.h"
#include "storage/settings_keys.h"

namespace kirvo {
namespace {

namespace keys = settings;

// How many items to read: any field of an item makes it present.
std::int32_t itemsToRead(const IniSnapshot& settings) {
    return settings.itemsToRead(keys::ExternalPrograms, keys::ExternalProgramWords);
}

// The system macros with one look at the machine for all items, and none when
// no text holds a macro.
class SystemMacros {
public:
    std::string expand(const std::string& text) {
        if (text.find('$') == std::string::npos) return text;
        if (!expansion_) expansion_.emplace(nativeMacroEnvironment());
        return (*expansion_)(text);
    }

private:
    std::optional<SystemMacroExpansion> expansion_;
};

// At start-up the stored state is the show command itself: 0 hides too.
int startUpShowCommand(int windowState) {
    return windowState == 0 ? platform::kShowHide : ShowCommandFromState(windowState);
}

// The full expansion with long names; configurationFile "" is the current
// configuration and is filled in by the first text that needs it.
class FullMacros {
public:
    explicit FullMacros(const AppState& state) : state_(state) {}
    std::string expand(const std::string& text) {
        return ExpandMacros(text, MacroOptions{}, configurationFile_, state_.TargetFile, state_.SettingsFile);
    }

private:
    const AppState& state_;
    std::string configurationFile_;
};

}  // namespace

std::vector<ProgramRecord> launcherItemTexts(const std::string& settingsFile) {
    const IniSnapshot section(settingsFile);
    std::vector<ProgramRecord> items;
    const std::int32_t count = itemsToRead(section);
    items.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 1; i <= count; ++i) {
        ProgramRecord& item = items.emplace_back();
        item.Name = section.text(keys::ExternalProgramName, i);
        item.Command = section.text(keys::ExternalProgramCommand, i);
        item.Option = section.text(keys::ExternalProgramOption, i);
        item.StartUpFolder = section.text(keys::ExternalProgramStartUpFolder, i);
        item.WindowState = section.number(keys::ExternalProgramWindowState, i);
        item.AutoRun = section.flag(keys::ExternalProgramAutoRun, i);
        item.AutoShutDown = section.flag(keys::ExternalProgramAutoShutDown, i);
    }
    return items;
}

std::vector<ProgramRecord> withSystemMacrosExpanded(const std::vector<ProgramRecord>& stored) {
    SystemMacros macros;
    std::vector<ProgramRecord> items;
    items.reserve(stored.size());
    // Each text made once: expanded from the stored one, not copied first.
    for (const ProgramRecord& from : stored) {
        ProgramRecord& item = items.emplace_back();
        item.Name = from.Name;
        item.Command = macros.expand(from.Command);
        item.Option = macros.expand(from.Option);
        item.StartUpFolder = macros.expand(from.StartUpFolder);
        item.WindowState = from.WindowState;
        item.AutoRun = from.AutoRun;
        item.AutoShutDown = from.AutoShutDown;
    }
    return items;
}

std::vector<ProgramRecord> loadLauncherItems(const std::string& settingsFile) {
    return withSystemMacrosExpanded(launcherItemTexts(settingsFile));
}

std::vector<ShellRequest> startUpRequests(const std::vector<ProgramRecord>& items, const std::string& settingsFile) {
    // Only the AutoRun keys are read: an item beyond every key of the other
    // words has no AutoRun key either, so the list's count is the one limit.
    const std::vector<bool> autoRun = readNumberedFlags(keys::ExternalProgramAutoRunAtStartUp, settingsFile);
    const auto count = std::min(autoRun.size(), items.size());
    std::vector<ShellRequest> requests;
    for (std::size_t index = 0; index < count; ++index) {
        if (!autoRun[index]) continue;
        const ProgramRecord& item = items[index];
        requests.push_back({.program = item.Command,
                            .parameters = item.Option,
                            .workingFolder = item.StartUpFolder,
                            .showCommand = startUpShowCommand(item.WindowState)});
    }
    return requests;
}

ShellRequest launcherItemRequest(const std::vector<ProgramRecord>& items, int selectedRow,
                                 const std::string& typedText, const AppState& state) {
    FullMacros macros(state);
    if (selectedRow >= 0 && static_cast<std::size_t>(selectedRow) < items.size()) {
        const ProgramRecord& item = items[static_cast<std::size_t>(selectedRow)];
        return {.program = macros.expand(item.Command),
                .parameters = macros.expand(item.Option),
                .workingFolder = macros.expand(item.StartUpFolder),
                .showCommand = ShowCommandFromState(item.WindowState)};
    }
    const auto bar = typedText.find('|');
    const std::string program = typedText.substr(0, bar);
    const std::string parameters = bar == std::string::npos ? std::string() : typedText.substr(bar + 1);
    return {.program = macros.expand(program),
            .parameters = macros.expand(parameters),
            .workingFolder = ProgramFolder(),
            .showCommand = platform::kShowNormal};
}

}  // namespace kirvo
