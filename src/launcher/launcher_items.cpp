#include "launcher/launcher_items.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>

#include "pipeline/macros.h"
#include "platform/text.h"
#include "storage/ini_store.h"
#include "storage/program_paths.h"
#include "storage/settings_keys.h"

namespace kirvo {
namespace {

namespace keys = settings;

// The section ExternalProgram read once; every value below comes from this
// one read, as the profile functions would give it key by key.
class ItemSection {
public:
    explicit ItemSection(const std::string& settingsFile) {
        try {
            values_ = ini::sectionValuesOfFile(settingsFile, keys::ExternalPrograms.section);
        } catch (...) {
            values_.clear();  // unreadable: every key reads as its default
        }
    }

    // How many items to read: the count, held to the highest item number that
    // has a key and to kMaxListItems.
    std::int32_t itemsToRead() const {
        const std::int32_t count = intOf(rawOf(keys::ExternalPrograms.countKey), 0);
        return std::max(0, std::min({count, highestItemNumber(), kMaxListItems}));
    }

    std::string text(const NumberedStringField& field, std::int32_t n) const {
        const std::string* raw = rawOf(field.word, n);
        return ini::readableValue(raw ? std::string_view(*raw) : field.defaultValue, field.length);
    }
    std::int32_t number(const NumberedIntField& field, std::int32_t n) const {
        return intOf(rawOf(field.word, n), field.defaultValue);
    }
    bool flag(const NumberedFlagField& field, std::int32_t n) const {
        return passes(field.test, intOf(rawOf(field.word, n), field.defaultValue));
    }

private:
    // The section holds its keys lower-cased.
    const std::string* rawOf(std::string_view key) const {
        const auto found = values_.find(toLowerAscii(key));
        return found == values_.end() ? nullptr : &found->second;
    }
    const std::string* rawOf(std::string_view word, std::int32_t n) const { return rawOf(numberedKey(word, n)); }
    static std::int32_t intOf(const std::string* raw, std::int32_t defaultValue) {
        return raw ? ini::intValue(*raw, defaultValue) : defaultValue;
    }

    // The number n of a key "word" + n (decimal, no leading zero) of one of
    // the item fields; nullopt for any other key.
    static std::optional<std::int32_t> itemNumberOf(std::string_view key) {
        static constexpr std::array<std::string_view, 7> kWords{
            keys::ExternalProgramName.word,         keys::ExternalProgramCommand.word,
            keys::ExternalProgramOption.word,       keys::ExternalProgramStartUpFolder.word,
            keys::ExternalProgramWindowState.word,  keys::ExternalProgramAutoRun.word,
            keys::ExternalProgramAutoShutDown.word,
        };
        for (const std::string_view word : kWords) {
            if (key.size() <= word.size() || !startsWithNoCase(key, word)) continue;
            const std::string_view digits = key.substr(word.size());
            if (digits.front() == '0' || digits.size() > 10) continue;
            std::int64_t n = 0;
            bool allDigits = true;
            for (const char c : digits) {
                if (c < '0' || c > '9') {
                    allDigits = false;
                    break;
                }
                n = n * 10 + (c - '0');
            }
            if (allDigits && n <= std::numeric_limits<std::int32_t>::max()) return static_cast<std::int32_t>(n);
        }
        return std::nullopt;
    }

    std::int32_t highestItemNumber() const {
        std::int32_t highest = 0;
        for (const auto& entry : values_) {
            if (const auto n = itemNumberOf(entry.first)) highest = std::max(highest, *n);
        }
        return highest;
    }

    std::unordered_map<std::string, std::string> values_;
};

// The system macros with one look at the machine for all items, and none when
// no text holds a macro.
class SystemMacros {
public:
    std::string expand(const std::string& text) {
        if (text.find('$') == std::string::npos) return text;
        if (!environment_) environment_ = nativeMacroEnvironment();
        return ExpandSystemMacros(text, *environment_);
    }

private:
    std::optional<MacroEnvironment> environment_;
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
        return ExpandMacros(text, false, false, configurationFile_, state_.TargetFile, state_.SettingsFile);
    }

private:
    const AppState& state_;
    std::string configurationFile_;
};

}  // namespace

std::vector<ProgramRecord> loadLauncherItems(const std::string& settingsFile) {
    const ItemSection section(settingsFile);
    SystemMacros macros;
    std::vector<ProgramRecord> items;
    const std::int32_t count = section.itemsToRead();
    items.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 1; i <= count; ++i) {
        ProgramRecord& item = items.emplace_back();
        item.Name = section.text(keys::ExternalProgramName, i);
        item.Command = macros.expand(section.text(keys::ExternalProgramCommand, i));
        item.Option = macros.expand(section.text(keys::ExternalProgramOption, i));
        item.StartUpFolder = macros.expand(section.text(keys::ExternalProgramStartUpFolder, i));
        item.WindowState = section.number(keys::ExternalProgramWindowState, i);
        item.AutoRun = section.flag(keys::ExternalProgramAutoRun, i);
        item.AutoShutDown = section.flag(keys::ExternalProgramAutoShutDown, i);
    }
    return items;
}

std::vector<ShellRequest> startUpRequests(const std::vector<ProgramRecord>& items, const std::string& settingsFile) {
    const ItemSection section(settingsFile);
    const auto count = std::min(static_cast<std::size_t>(section.itemsToRead()), items.size());
    std::vector<ShellRequest> requests;
    for (std::size_t index = 0; index < count; ++index) {
        if (!section.flag(keys::ExternalProgramAutoRunAtStartUp, static_cast<std::int32_t>(index + 1))) continue;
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
