#pragma once

// The configuration window's fields, one row each: the control that shows
// it, the key it is loaded from and saved to, its kind, its caption and its
// page. Loading (config_load.h), saving and the launcher's notices
// (config_save.h), and the Qt window's showing, reading, connecting and
// captions all walk this table, so a new field is one row here. The captions
// of the controls that hold no value (buttons, frames, tabs, unit labels) are
// the second table, controlCaptions.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "config/config_values.h"
#include "storage/settings_keys.h"

namespace kirvo::config {

// The window's control arrays, by the names the controls are known by.
enum class ControlArray {
    None,  // no control of its own
    TabStrip1,
    cmdCommand,
    chkCheck,
    chkOption,
    fraParts,
    lblLabel,
    txtText,
    cboCombo,
    txtScript,
    optLanguage,
};
struct ControlRef {
    ControlArray array = ControlArray::None;
    int index = 0;
    friend bool operator==(const ControlRef&, const ControlRef&) = default;
};

enum class FieldKind {
    CheckBox,      // 0 clear, 1 ticked, 2 greyed
    Number,        // a text field of digits, held in the field's range on save
    Text,          // a one-line text field
    EditableList,  // a list of programs with the path typed or chosen
    WindowState,   // "Normal", "Minimized", "Maximized": the position, -1 for none
    Lines,         // a multi-line box: each line followed by CR LF
    Choice,        // one of a group of option buttons: the value is the control's index
};

enum class SaveRule {
    Write,        // written as shown
    NotWritten,   // loaded and shown, never written
    WhenChanged,  // written only when it differs from the stored value the save read
};

// What the launcher is told when the field is written.
enum class FieldNotice { None, TopMost, AltPopUp, TimerInterval, IconSize, Language };

// The range a number field is held in on save; a text that is no number
// saves the default.
struct NumberRange {
    std::int64_t low, high;
    std::int32_t defaultValue;
    std::string_view defaultText;
};
// The ranges the launcher takes (its timer and its icons). Icons below 16
// pixels are unusable; above 64 the toolbar has no room.
inline constexpr NumberRange kTimerRange{0, 65535, 250, "250"};
inline constexpr NumberRange kIconSizeRange{16, 64, 16, "16"};

// A field's value: a number (check value, position, choice) or a text.
using FieldValue = std::variant<int, std::string>;

// How a row reads and writes its value in the record it belongs to.
template <class Record>
struct FieldAccess {
    FieldValue (*get)(const Record&);
    void (*set)(Record&, const FieldValue&);
};
// The record: the settings fields, the configuration's, the selected
// launcher item's or the selected file type's.
using AnyFieldAccess = std::variant<FieldAccess<SettingsValues>, FieldAccess<ConfigurationValues>,
                                    FieldAccess<ExternalProgramItem>, FieldAccess<FilterItem>>;

using FieldKey = std::variant<const StringKey*, const IntKey*, const FlagKey*, const NumberedStringField*,
                              const NumberedIntField*, const NumberedFlagField*>;

struct ConfigField {
    std::string_view name;
    ControlRef control;
    ControlRef label;  // the label that names it; None when the control has its own caption or none
    FieldKind kind;
    FieldKey key;
    int caption;  // string id of the control's own text or of its label; 0 for none
    int page;     // 0 to kConfigPages - 1
    AnyFieldAccess access;
    SaveRule save = SaveRule::Write;
    FieldNotice notice = FieldNotice::None;
    const NumberRange* range = nullptr;  // Number fields
    // Another control of the field in an earlier row (same access): shown
    // and read, loaded and saved once by that row.
    bool secondControl = false;
};

// In the order the fields are saved, which is the order of their keys in a
// new file.
std::span<const ConfigField> configFields();

struct ControlCaption {
    ControlRef control;
    int caption;
};
std::span<const ControlCaption> controlCaptions();

// The entries of every window-state list, at positions 0 to 2.
std::span<const int> windowStateCaptions();

// Whether two rows show one value.
bool sameValue(const ConfigField& a, const ConfigField& b);

// The value a row shows: of values' records, of the launcher item and file
// type at the rows given (a blank item when the row is none).
FieldValue shownValue(const ConfigField& field, const ConfigWindowValues& values, int launcherRow, int filterRow);
// Puts value into values; nothing for an item field when its row is none.
void setValue(const ConfigField& field, ConfigWindowValues& values, int launcherRow, int filterRow,
              const FieldValue& value);

}  // namespace kirvo::config
