#include "config/config_save.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>
#include <type_traits>
#include <variant>

#include "config/option_keys.h"
#include "pipeline/string_table.h"
#include "pipeline/unexpected_error.h"
#include "platform/fs_path.h"
#include "storage/file_utils.h"
#include "storage/paths.h"
#include "storage/settings_keys.h"

namespace kirvo::config {
namespace {

namespace fs = std::filesystem;

// The ranges the launcher takes (its timer and its icons): a number outside
// them is held at the nearer end, so what is stored is what runs.
struct NumberRange {
    std::int64_t low, high;
    std::int32_t defaultValue;
    std::string_view defaultText;
};
inline constexpr NumberRange kTimerRange{0, 65535, 250, "250"};
// Icons below 16 pixels are unusable; above 64 the toolbar has no room.
inline constexpr NumberRange kIconSizeRange{16, 64, 16, "16"};

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The whole number of a numeric field's text: blanks around it, an optional
// sign, digits with an optional decimal fraction, rounded half to even;
// nullopt for any other text. Held below 10^15: no typed length overflows.
// (A stand-in for the loader's numeric test until the two are merged.)
std::optional<std::int64_t> wholeNumberOf(std::string_view text) {
    constexpr std::int64_t kHeld = 1'000'000'000'000'000;
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::int64_t whole = 0;
    bool anyDigit = false;
    std::size_t i = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        whole = std::min(kHeld, whole * 10 + (text[i] - '0'));
        anyDigit = true;
    }
    std::string_view fraction;
    if (i < text.size() && text[i] == '.') {
        const std::size_t start = ++i;
        while (i < text.size() && isDigit(text[i])) ++i;
        fraction = text.substr(start, i - start);
        anyDigit = anyDigit || !fraction.empty();
    }
    if (!anyDigit || i != text.size()) return std::nullopt;
    if (!fraction.empty()) {
        const bool aboveHalf = fraction.front() > '5' ||
                               (fraction.front() == '5' &&
                                fraction.find_first_not_of('0', 1) != std::string_view::npos);
        const bool half = fraction.front() == '5' && !aboveHalf;
        if (aboveHalf || (half && whole % 2 == 1)) whole = std::min(kHeld, whole + 1);
    }
    return negative ? -whole : whole;
}

struct FieldNumber {
    std::int32_t value;
    std::string shownText;
};

// A non-numeric text becomes the default; a number outside the range is held
// at its end and the field shows the number stored.
FieldNumber fieldNumber(const std::string& typed, const NumberRange& range) {
    const std::optional<std::int64_t> number = wholeNumberOf(typed);
    if (!number) return {range.defaultValue, std::string(range.defaultText)};
    const std::int64_t held = std::clamp(*number, range.low, range.high);
    const auto value = static_cast<std::int32_t>(held);
    return {value, held == *number ? typed : std::to_string(value)};
}

// The text the script boxes show after a save, the lines the list holds.
std::string joinedLines(std::string_view text) {
    std::string joined;
    const std::vector<std::string> lines = collapsedLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) joined += "\r\n";
        joined += lines[i];
    }
    return joined;
}

// Check boxes and window-state lists store their number as it is (a greyed
// box 2, no selection 0), not as a flag.
IniWrite numberWrite(const FlagKey& key, std::int32_t value) {
    return {std::string(key.section), std::string(key.key), std::to_string(value)};
}
IniWrite windowStateWrite(const IntKey& key, int position) { return iniWrite(key, position + 1); }
IniWrite numberWrite(const NumberedFlagField& field, std::int32_t n, std::int32_t value) {
    return {std::string(field.list.section), numberedKey(field.word, n), std::to_string(value)};
}

// Every write to one file goes into that file's one rewrite, in the order
// given; the notices follow all the rewrites, so none announces a value
// before every file holds it.
class PlanBuilder {
public:
    void write(const std::string& file, IniWrite write) {
        auto group = std::find_if(steps_.begin(), steps_.end(), [&](const SaveStep& step) {
            return std::holds_alternative<WriteGroup>(step) && std::get<WriteGroup>(step).file == file;
        });
        if (group == steps_.end()) group = steps_.insert(steps_.end(), WriteGroup{file, {}});
        std::get<WriteGroup>(*group).writes.push_back(std::move(write));
    }
    void write(const std::string& file, const std::vector<IniWrite>& writes) {
        for (const IniWrite& w : writes) write(file, w);
    }
    void add(BackupCopy backup) { steps_.emplace_back(std::move(backup)); }
    void add(SaveNotice notice) { notices_.emplace_back(std::move(notice)); }
    std::vector<SaveStep> take() {
        std::vector<SaveStep> steps = std::move(steps_);
        steps.insert(steps.end(), std::make_move_iterator(notices_.begin()), std::make_move_iterator(notices_.end()));
        return steps;
    }

private:
    std::vector<SaveStep> steps_;
    std::vector<SaveStep> notices_;
};

CheckValue optionOf(const SettingsValues& settings, LauncherOption option) {
    return settings.options[static_cast<std::size_t>(option)];
}

void planLauncherOptions(const SaveInput& input, PlanBuilder& plan) {
    const SettingsValues& s = input.values.settings;
    const std::string& file = input.settingsFile;
    std::string name = input.values.configurationName;
    plan.write(file, iniWrite(settings::CurrentConfiguration, CleanFileName(name)));
    const CheckValue alwaysTop = optionOf(s, LauncherOption::AlwaysTop);
    const bool topChanged = alwaysTop != input.storedAlwaysTop;
    if (topChanged) plan.write(file, numberWrite(settings::AlwaysTop, alwaysTop));
    using O = LauncherOption;
    for (const O option : {O::AutoSetFile, O::AutoOpen, O::AutoWatch, O::AutoMinimize, O::TaskTray, O::UseAltPopUp,
                           O::AutoShutDown, O::AutoClose}) {
        plan.write(file, numberWrite(launcherOptionKey(option), optionOf(s, option)));
    }
    plan.write(file, iniWrite(settings::Editor, s.editor));
    plan.write(file, windowStateWrite(settings::EditorWindowState, s.editorWindowState));
    plan.write(file, numberWrite(settings::UseAssociatedEditor, s.useAssociatedEditor));
    // The launcher takes these values as it reads them from the file.
    if (topChanged) plan.add(SaveNotice{SetTopMost{passes(settings::AlwaysTop.test, alwaysTop)}});
    plan.add(SaveNotice{
        SetUseAltPopUp{passes(settings::UseAltPopUp.test, optionOf(s, LauncherOption::UseAltPopUp))}});
}

void planConfiguration(const SaveInput& input, PlanBuilder& plan) {
    const ConfigurationValues& c = input.values.configuration;
    const std::string& file = input.configurationFile;
    namespace keys = configuration;
    plan.write(file, {
                         numberWrite(keys::UseCUI, c.useCUI),
                         iniWrite(keys::Console, c.console),
                         windowStateWrite(keys::CUIWindowState, c.cuiWindowState),
                         iniWrite(keys::Extension, c.extension),
                         numberWrite(keys::ForceShortName, c.forceShortName),
                         numberWrite(keys::StepModeInCompile, c.stepMode),
                         numberWrite(keys::DetectError, c.detectError),
                         numberWrite(keys::UseGUIAfterCompile, c.useGUI),
                         iniWrite(keys::Player, c.player),
                         windowStateWrite(keys::GUIWindowState, c.guiWindowState),
                         numberWrite(keys::UseAssociated, c.useAssociated),
                     });
    plan.write(file, multiLineListWrites(keys::ScriptLine, c.script));
    plan.write(file, multiLineListWrites(keys::RequiredFile, c.requiredFiles));
}

// The language written, and the offset the program switches to; nothing when
// the choice is the stored one (a missing Language reads as English).
std::optional<std::pair<std::string_view, int>> languageChange(const SaveInput& input) {
    const bool storedJapanese = input.storedLanguage == settings::LanguageJapanese;
    const bool japanese = input.values.settings.language == Language::Japanese;
    if (storedJapanese == japanese) return std::nullopt;
    if (japanese) return std::pair{settings::LanguageJapanese, kJapaneseOffset};
    return std::pair{settings::LanguageEnglish, kEnglishOffset};
}

void planLists(const SaveInput& input, PlanBuilder& plan) {
    const std::string& file = input.settingsFile;
    const auto& programs = input.values.externalPrograms;
    plan.write(file, iniWrite(settings::ExternalPrograms, static_cast<std::int32_t>(programs.size())));
    for (std::size_t i = 0; i < programs.size(); ++i) {
        const ExternalProgramItem& item = programs[i];
        const auto n = static_cast<std::int32_t>(i + 1);
        // AutoShutDown<n> is the launcher's own: the window never writes it.
        plan.write(file, {
                             iniWrite(settings::ExternalProgramName, n, item.Name),
                             iniWrite(settings::ExternalProgramCommand, n, item.Command),
                             iniWrite(settings::ExternalProgramOption, n, item.Option),
                             iniWrite(settings::ExternalProgramStartUpFolder, n, item.StartUpFolder),
                             numberWrite(settings::ExternalProgramAutoRun, n, item.AutoRun),
                             iniWrite(settings::ExternalProgramWindowState, n, item.WindowState),
                         });
    }
    const auto& filters = input.values.filters;
    plan.write(file, iniWrite(settings::FileFilters, static_cast<std::int32_t>(filters.size())));
    for (std::size_t i = 0; i < filters.size(); ++i) {
        const auto n = static_cast<std::int32_t>(i + 1);
        plan.write(file, {
                             iniWrite(settings::FilterName, n, filters[i].Name),
                             iniWrite(settings::FilterExtensions, n, filters[i].Extension),
                             iniWrite(settings::FilterConfiguration, n, filters[i].Default),
                         });
    }
}

SaveResult failure(const std::string& file, int number, std::string description) {
    return {false, file, number, std::move(description)};
}
SaveResult failure(const std::string& file, const FileResult& result) {
    UnexpectedError error = fileFailure(file, result.error());
    return failure(file, error.number, std::move(error.description));
}

// The old backup stays until the new one has replaced it whole.
SaveResult run(const BackupCopy& backup) {
    if (!blnFileExists(backup.from)) return {};
    if (const FileResult copied = CopyFileAtomically(backup.from, backup.to); !copied) {
        return failure(backup.to, copied);
    }
    return {};
}

// A file as it was before the save, to be put back.
struct EarlierFile {
    std::string file;
    std::optional<std::string> bytes;  // none: there was no file
};

EarlierFile earlierFile(const std::string& file) {
    if (!blnFileExists(file)) return {file, std::nullopt};
    return {file, ini::contentOf(file)};
}

void putBack(const EarlierFile& earlier) {
    if (earlier.bytes) {
        ReplaceIniContent(earlier.file, *earlier.bytes);
    } else {
        blnDeleteFile(earlier.file);
    }
}

// The rewrites of the plan, all or none: every file's new text is made
// first, so a file that cannot be rewritten stops the save before anything
// is written; a replacement that fails later puts back the files replaced
// before it, and the backup as it was.
SaveResult runWrites(const std::vector<const WriteGroup*>& groups, const BackupCopy* backup) {
    std::vector<IniRewrite> rewrites(groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (const FileResult prepared = PrepareIniWrites(groups[i]->writes, groups[i]->file, rewrites[i]); !prepared) {
            return failure(groups[i]->file, prepared);
        }
    }
    std::vector<EarlierFile> replaced;
    if (backup) {
        replaced.push_back(earlierFile(backup->to));
        if (SaveResult result = run(*backup); !result.ok) return result;
    }
    for (const IniRewrite& rewrite : rewrites) {
        if (rewrite.before == rewrite.after) continue;
        if (const FileResult replacedNow = ReplaceIniContent(rewrite.file, rewrite.after); !replacedNow) {
            std::for_each(replaced.rbegin(), replaced.rend(), putBack);
            return failure(rewrite.file, replacedNow);
        }
        replaced.push_back({rewrite.file, rewrite.before});
    }
    return {};
}

}  // namespace

SaveInput storedForSave(SaveInput input) {
    input.storedAlwaysTop = readInt(settings::AlwaysTop, input.settingsFile);
    input.storedIconSize = readInt(settings::IconSizeComparedOnSave, input.settingsFile);
    input.storedLanguage = readString(settings::Language, input.settingsFile);
    return input;
}

SavePlan planSave(const SaveInput& input) {
    PlanBuilder plan;
    const std::string& settingsFile = input.settingsFile;
    const SettingsValues& s = input.values.settings;
    plan.add(BackupCopy{input.configurationFile, ChangeExtension(input.configurationFile, "txt")});
    planLauncherOptions(input, plan);
    planConfiguration(input, plan);

    const FieldNumber timer = fieldNumber(s.timerIntervalText, kTimerRange);
    plan.write(settingsFile, iniWrite(settings::TimerInterval, timer.value));
    const FieldNumber iconSize = fieldNumber(s.iconSizeText, kIconSizeRange);
    const bool iconSizeChanged = iconSize.value != input.storedIconSize;
    if (iconSizeChanged) plan.write(settingsFile, iniWrite(settings::IconSize, iconSize.value));
    const auto language = languageChange(input);
    if (language) plan.write(settingsFile, iniWrite(settings::Language, language->first));
    planLists(input, plan);

    plan.add(SaveNotice{ChangeTimerInterval{timer.value}});
    if (iconSizeChanged) plan.add(SaveNotice{ViewChangeIconSize{static_cast<std::uint8_t>(iconSize.value)}});
    if (language) plan.add(SaveNotice{ChangeLanguage{language->second}});
    plan.add(SaveNotice{ShowRequiredTools{input.configurationFile, input.values.configuration.console}});
    plan.add(SaveNotice{AddExternalProgram{}});
    plan.add(SaveNotice{RefreshAfterSave{}});

    return {plan.take(),
            {joinedLines(input.values.configuration.script), joinedLines(input.values.configuration.requiredFiles),
             timer.shownText, iconSize.shownText}};
}

SaveResult applySave(const SavePlan& plan, SaveNotifier& notifier) {
    std::vector<const WriteGroup*> groups;
    const BackupCopy* backup = nullptr;
    for (const SaveStep& step : plan.steps) {
        if (const auto* group = std::get_if<WriteGroup>(&step)) groups.push_back(group);
        if (const auto* copy = std::get_if<BackupCopy>(&step)) backup = copy;
    }
    SaveResult result;
    const auto error = catchUnexpected([&] { result = runWrites(groups, backup); });
    if (error) return failure("", error->number, error->description);
    if (!result.ok) return result;
    for (const SaveStep& step : plan.steps) {
        const auto* notice = std::get_if<SaveNotice>(&step);
        if (notice == nullptr) continue;
        const auto noticeError = catchUnexpected([&] { notifier.notify(*notice); });
        if (noticeError) return failure("", noticeError->number, noticeError->description);
    }
    return {};
}

}  // namespace kirvo::config
