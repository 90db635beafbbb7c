// External programs: the launcher item rules behind launcher_external_programs.cpp.
#include "launcher/launcher_items.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "pipeline/macros.h"
#include "platform/parallel_runs.h"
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
// The expansion, once made, only reads: the items' runs share it.
class SystemMacros {
public:
    explicit SystemMacros(const std::vector<ProgramRecord>& items) {
        const auto holdsMacro = [](const ProgramRecord& item) {
            return item.Command.find('$') != std::string::npos || item.Option.find('$') != std::string::npos ||
                   item.StartUpFolder.find('$') != std::string::npos;
        };
        if (std::any_of(items.begin(), items.end(), holdsMacro)) expansion_.emplace(nativeMacroEnvironment());
    }
    std::string expand(const std::string& text) const {
        if (text.find('$') == std::string::npos) return text;
        return (*expansion_)(text);
    }

private:
    // Filled by the first text with a "$" and reused for the rest of one load; the next load makes
    // a new object and so looks at the machine again.
    std::optional<SystemMacroExpansion> expansion_;
};

// Enough items for a thread of their own to pay for its start.
constexpr std::size_t kItemsPerThread = 1024;

// At start-up the stored state is the show command itself: 0 hides too.
int startUpShowCommand(int windowState) {
    // Only 0 needs its own case; the other states share the mapping that launcherItemRequest uses
    // for all of them.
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
    // Held by reference, so the state must outlive this object; launcherItemRequest keeps it only
    // for one call.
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
    const SystemMacros macros(stored);
    std::vector<ProgramRecord> items(stored.size());
    // Each text made once: expanded from the stored one, not copied first;
    // thousands of items on a few threads, each item at its own place.
    platform::forEachRunInParallel(stored.size(), kItemsPerThread, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const ProgramRecord& from = stored[i];
            ProgramRecord& item = items[i];
            item.Name = from.Name;
            item.Command = macros.expand(from.Command);
            item.Option = macros.expand(from.Option);
            item.StartUpFolder = macros.expand(from.StartUpFolder);
            item.WindowState = from.WindowState;
            item.AutoRun = from.AutoRun;
            item.AutoShutDown = from.AutoShutDown;
        }
    });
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
    // One object serves all three texts, so a configuration file found for the first is there for
    // the others.
    FullMacros macros(state);
    // A row of -1 or one past the end falls through to the typed text.
    if (selectedRow >= 0 && static_cast<std::size_t>(selectedRow) < items.size()) {
        const ProgramRecord& item = items[static_cast<std::size_t>(selectedRow)];
        return {.program = macros.expand(item.Command),
                .parameters = macros.expand(item.Option),
                .workingFolder = macros.expand(item.StartUpFolder),
                .showCommand = ShowCommandFromState(item.WindowState)};
    }
    const auto bar = typedText.find('|');
    // Without a bar, substr(0, npos) takes the whole text as the program. "a.exe|-x|y" gives
    // program "a.exe" and parameters "-x|y"; spaces around the bar are kept.
    const std::string program = typedText.substr(0, bar);
    const std::string parameters = bar == std::string::npos ? std::string() : typedText.substr(bar + 1);
    return {.program = macros.expand(program),
            .parameters = macros.expand(parameters),
            .workingFolder = ProgramFolder(),
            .showCommand = platform::kShowNormal};
}

}  // namespace kirvo
