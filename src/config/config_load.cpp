/*
 * Fills the window's records from the settings and configuration files. Each loader takes one
 * snapshot of its file, then walks the shared field table, converts each matching key to what its
 * control shows and sets it through the field's accessor. The list loaders first read a count,
 * size the vector by it, and repeat the walk once per item.
 */
#include "config/config_load.h"

#include <array>

#include "config/config_fields.h"
#include "pipeline/string_table.h"
#include "storage/ini_snapshot.h"
#include "storage/settings_keys.h"

namespace kirvo::config {
namespace {

namespace keys = settings;

constexpr std::int32_t kMaxCheckValue = 2;
constexpr std::int32_t kMaxWindowStateCode = 3;


// Lines 1 to the count, each followed by CR LF, as the multi-line boxes show them.
std::string linesText(const IniSnapshot& file, const NumberedStringField& field) {
    // With the lines "a" and "b" the text is "a", CR LF, "b", CR LF; a count of 0 gives an empty
    // text.
    const std::int32_t count = file.itemsToRead(field);
    std::string text;
    for (std::int32_t n = 1; n <= count; ++n) {
        text += file.text(field, n);
        text += "\r\n";
    }
    return text;
}

// What a field's control shows for its key; item n of a numbered key.
FieldValue loadedValue(const IniSnapshot& file, const ConfigField& field, std::int32_t n) {
    // The key's type picks the overload, and the field's kind decides where one key type serves
    // two sorts of control. A new key type in the variant needs an overload here, or std::visit
    // does not compile.
    struct Reader {
        const IniSnapshot& file;
        const ConfigField& field;
        std::int32_t n;
        FieldValue operator()(const StringKey* key) const {
            // The one choice is the language: "Japanese" exactly, else English.
            if (field.kind == FieldKind::Choice) {
                return LanguageOffsetFor(file.text(*key)) == kJapaneseOffset ? static_cast<int>(Language::Japanese)
                                                                             : static_cast<int>(Language::English);
            }
            return file.text(*key);
        }
        FieldValue operator()(const IntKey* key) const {
            // Kept as text because the field is typed into; saving parses it back and holds it in
            // range.
            if (field.kind == FieldKind::Number) return std::to_string(file.number(*key));
            return windowStatePosition(file.number(*key));
        }
        FieldValue operator()(const FlagKey* key) const { return checkValue(file.number(*key)); }
        FieldValue operator()(const NumberedStringField* key) const {
            if (field.kind == FieldKind::Lines) return linesText(file, *key);
            return file.text(*key, n);
        }
        FieldValue operator()(const NumberedIntField* key) const { return windowStatePosition(file.number(*key, n)); }
        FieldValue operator()(const NumberedFlagField* key) const { return checkValue(file.number(*key, n)); }
    };
    return std::visit(Reader{file, field, n}, field.key);
}

// Every field of record's kind from file (item n for the lists' records).
template <class Record>
void loadFields(const IniSnapshot& file, std::int32_t n, Record& record) {
    for (const ConfigField& field : configFields()) {
        const auto* access = std::get_if<FieldAccess<Record>>(&field.access);
        // A null access means the field belongs to another record type. Saving skips second
        // controls in the same way.
        if (access != nullptr && !field.secondControl) access->set(record, loadedValue(file, field, n));
    }
}

}  // namespace

int windowStatePosition(std::int32_t storedCode) {
    if (storedCode == 0) return kNoSelection;
    // Tested before subtracting, since a stored 7 would otherwise give position 6, past the list's
    // end. Saving adds 1 back, so a stored 2 shows position 1 and is written as 2.
    if (storedCode < 0 || storedCode > kMaxWindowStateCode) return 0;
    return storedCode - 1;
}

CheckValue checkValue(std::int32_t storedValue) {
    // 2 is the greyed state and is kept; 3 or -1 becomes 0.
    return storedValue >= 0 && storedValue <= kMaxCheckValue ? storedValue : 0;
}

SettingsValues loadSettingsValues(const std::string& settingsFile) {
    const IniSnapshot file(settingsFile);
    SettingsValues values;
    loadFields(file, 0, values);
    return values;
}

ConfigurationValues loadConfigurationValues(const std::string& configurationFile) {
    const IniSnapshot file(configurationFile);
    ConfigurationValues values;
    loadFields(file, 0, values);
    return values;
}

std::vector<FilterItem> loadFilterItems(const std::string& settingsFile) {
    const IniSnapshot file(settingsFile);
    const std::int32_t count = file.itemsToRead(keys::FileFilters, keys::FilterWords);
    // The count must not be negative, as the cast would turn -1 into an enormous size; itemsToRead
    // gives 0 for such counts.
    std::vector<FilterItem> items(static_cast<std::size_t>(count));
    // Keys count from 1 and the vector from 0, so item 3 lands in items[2].
    for (std::int32_t n = 1; n <= count; ++n) loadFields(file, n, items[static_cast<std::size_t>(n - 1)]);
    return items;
}

std::vector<ExternalProgramItem> loadExternalProgramItems(const std::string& settingsFile) {
    const IniSnapshot file(settingsFile);
    const std::int32_t count = file.itemsToRead(keys::ExternalPrograms, keys::ExternalProgramWords);
    std::vector<ExternalProgramItem> items(static_cast<std::size_t>(count));
    // An item whose keys are absent still takes its place, so later items keep their numbers.
    for (std::int32_t n = 1; n <= count; ++n) loadFields(file, n, items[static_cast<std::size_t>(n - 1)]);
    return items;
}

}  // namespace kirvo::config
