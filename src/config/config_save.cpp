#include "config/config_save.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>
#include <type_traits>
#include <variant>

#include "config/config_fields.h"
#include "pipeline/string_table.h"
#include "pipeline/unexpected_error.h"
#include "platform/fs_path.h"
#include "storage/file_utils.h"
#include "storage/paths.h"
#include "storage/settings_keys.h"

namespace kirvo::config {
namespace {

namespace fs = std::filesystem;

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The whole number of a numeric field's text: blanks around it, an optional
// sign, digits with an optional decimal fraction, rounded half to even;
// nullopt for any other text. Held below 10^15: no typed length overflows.
// Wider than the typing filter (isNumericText) and unlike the settings
// files' leading-integer reading (ini::parseLeadingInt), trailing text
// makes it no number rather than being ignored.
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
    // The writes of file's rewrite, made at its first write. Writes come file
    // by file: the file written last is looked at first.
    std::vector<IniWrite>& writesOf(const std::string& file) {
        if (last_ >= steps_.size() || !isGroupOf(steps_[last_], file)) {
            const auto group = std::find_if(steps_.begin(), steps_.end(),
                                            [&](const SaveStep& step) { return isGroupOf(step, file); });
            last_ = static_cast<std::size_t>(group - steps_.begin());
            if (group == steps_.end()) steps_.emplace_back(WriteGroup{file, {}});
        }
        return std::get<WriteGroup>(steps_[last_]).writes;
    }
    void write(const std::string& file, IniWrite write) { writesOf(file).push_back(std::move(write)); }
    void add(BackupCopy backup) { steps_.emplace_back(std::move(backup)); }
    void add(SaveNotice notice) { notices_.emplace_back(std::move(notice)); }
    std::vector<SaveStep> take() {
        std::vector<SaveStep> steps = std::move(steps_);
        steps.insert(steps.end(), std::make_move_iterator(notices_.begin()), std::make_move_iterator(notices_.end()));
        return steps;
    }

private:
    static bool isGroupOf(const SaveStep& step, const std::string& file) {
        const auto* group = std::get_if<WriteGroup>(&step);
        return group != nullptr && group->file == file;
    }

    std::vector<SaveStep> steps_;
    std::vector<SaveStep> notices_;
    std::size_t last_ = 0;  // steps_ index of the group written last
};

// The stored value a WhenChanged field is compared with: the fields the
// launcher is told about when they change.
bool differsFromStored(const SaveInput& input, const ConfigField& field, const FieldValue& value) {
    switch (field.notice) {
    case FieldNotice::TopMost:
        return std::get<int>(value) != input.storedAlwaysTop;
    case FieldNotice::IconSize:
        return std::get<int>(value) != input.storedIconSize;
    case FieldNotice::Language:
        return (std::get<int>(value) == static_cast<int>(Language::Japanese)) !=
               (input.storedLanguage == settings::LanguageJapanese);
    case FieldNotice::None:
    case FieldNotice::AltPopUp:
    case FieldNotice::TimerInterval:
        return true;
    }
    return true;
}

SaveNotice noticeOf(const ConfigField& field, const FlagKey* flag, int value) {
    switch (field.notice) {
    case FieldNotice::TopMost:
        return SetTopMost{passes(flag->test, value)};
    case FieldNotice::AltPopUp:
        return SetUseAltPopUp{passes(flag->test, value)};
    case FieldNotice::TimerInterval:
        return ChangeTimerInterval{value};
    case FieldNotice::IconSize:
        return ViewChangeIconSize{static_cast<std::uint8_t>(value)};
    case FieldNotice::Language:
    case FieldNotice::None:
        break;
    }
    return ChangeLanguage{value == static_cast<int>(Language::Japanese) ? kJapaneseOffset : kEnglishOffset};
}

// The writes of one field's value, item n for a numbered key, added to writes.
void addFieldWrites(const ConfigField& field, const FieldValue& value, std::int32_t n, std::vector<IniWrite>& writes) {
    struct Writer {
        const ConfigField& field;
        const FieldValue& value;
        std::int32_t n;
        std::vector<IniWrite>& writes;
        void operator()(const StringKey* key) const {
            if (field.kind == FieldKind::Choice) {
                const bool japanese = std::get<int>(value) == static_cast<int>(Language::Japanese);
                writes.push_back(iniWrite(*key, japanese ? settings::LanguageJapanese : settings::LanguageEnglish));
                return;
            }
            writes.push_back(iniWrite(*key, std::get<std::string>(value)));
        }
        void operator()(const IntKey* key) const {
            if (field.kind == FieldKind::Number) return writes.push_back(iniWrite(*key, std::get<int>(value)));
            writes.push_back(windowStateWrite(*key, std::get<int>(value)));
        }
        void operator()(const FlagKey* key) const { writes.push_back(numberWrite(*key, std::get<int>(value))); }
        void operator()(const NumberedStringField* key) const {
            if (field.kind != FieldKind::Lines) return writes.push_back(iniWrite(*key, n, std::get<std::string>(value)));
            std::vector<IniWrite> lines = multiLineListWrites(*key, std::get<std::string>(value));
            writes.insert(writes.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
        }
        void operator()(const NumberedIntField* key) const {
            writes.push_back(iniWrite(*key, n, std::get<int>(value) + 1));
        }
        void operator()(const NumberedFlagField* key) const {
            writes.push_back(numberWrite(*key, n, std::get<int>(value)));
        }
    };
    std::visit(Writer{field, value, n, writes}, field.key);
}

// The fields of record's kind that a save writes.
template <class Record>
bool writtenFor(const ConfigField& field) {
    return std::holds_alternative<FieldAccess<Record>>(field.access) && !field.secondControl &&
           field.save != SaveRule::NotWritten;
}

// Every field of record's kind, in the table's order, into file; the notice
// of each field written.
template <class Record>
void planFields(const SaveInput& input, const Record& record, std::int32_t n, const std::string& file,
                PlanBuilder& plan) {
    for (const ConfigField& field : configFields()) {
        if (!writtenFor<Record>(field)) continue;
        const auto* access = std::get_if<FieldAccess<Record>>(&field.access);
        FieldValue value = access->get(record);
        // A number field saves its number, held in range.
        if (field.range != nullptr) value = fieldNumber(std::get<std::string>(value), *field.range).value;
        if (field.save == SaveRule::WhenChanged && !differsFromStored(input, field, value)) continue;
        addFieldWrites(field, value, n, plan.writesOf(file));
        if (field.notice == FieldNotice::None) continue;
        const auto* flag = std::get_if<const FlagKey*>(&field.key);
        plan.add(noticeOf(field, flag != nullptr ? *flag : nullptr, std::get<int>(value)));
    }
}

// Room for the writes of count records of a list, one per field (a list of
// thousands is not moved again and again as it grows).
template <class Record>
void reserveFor(std::size_t count, std::vector<IniWrite>& writes) {
    static const auto fields = static_cast<std::size_t>(
        std::count_if(configFields().begin(), configFields().end(), writtenFor<Record>));
    writes.reserve(writes.size() + count * fields);
}

void planLists(const SaveInput& input, PlanBuilder& plan) {
    const std::string& file = input.settingsFile;
    const auto& programs = input.values.externalPrograms;
    reserveFor<ExternalProgramItem>(programs.size(), plan.writesOf(file));
    plan.write(file, iniWrite(settings::ExternalPrograms, static_cast<std::int32_t>(programs.size())));
    for (std::size_t i = 0; i < programs.size(); ++i) {
        planFields(input, programs[i], static_cast<std::int32_t>(i + 1), file, plan);
    }
    const auto& filters = input.values.filters;
    reserveFor<FilterItem>(filters.size(), plan.writesOf(file));
    plan.write(file, iniWrite(settings::FileFilters, static_cast<std::int32_t>(filters.size())));
    for (std::size_t i = 0; i < filters.size(); ++i) {
        planFields(input, filters[i], static_cast<std::int32_t>(i + 1), file, plan);
    }
}

SaveResult failure(const std::string& file, int number, std::string description) {
    return {false, file, number, std::move(description), {}};
}
SaveResult failure(const std::string& file, const FileResult& result) {
    UnexpectedError error = fileFailure(file, result.error());
    SaveResult failed = failure(file, error.number, std::move(error.description));
    failed.cause = result;
    return failed;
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
        if (!rewrite.changes || rewrite.before == rewrite.after) continue;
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
    const SettingsValues& s = input.values.settings;
    plan.add(BackupCopy{input.configurationFile, ChangeExtension(input.configurationFile, "txt")});
    std::string name = input.values.configurationName;
    plan.write(input.settingsFile, iniWrite(settings::CurrentConfiguration, CleanFileName(name)));
    planFields(input, s, 0, input.settingsFile, plan);
    planFields(input, input.values.configuration, 0, input.configurationFile, plan);
    planLists(input, plan);

    plan.add(SaveNotice{ShowRequiredTools{input.configurationFile, input.values.configuration.console}});
    plan.add(SaveNotice{AddExternalProgram{}});
    plan.add(SaveNotice{RefreshAfterSave{}});

    return {plan.take(),
            {joinedLines(input.values.configuration.script), joinedLines(input.values.configuration.requiredFiles),
             fieldNumber(s.timerIntervalText, kTimerRange).shownText,
             fieldNumber(s.iconSizeText, kIconSizeRange).shownText}};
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
