/*
 * Describes the configuration window's controls as tables and reads or writes the value behind
 * each one. A row of the field table ties a control to its settings key, caption, page and a pair
 * of functions that get and set one member of a record. shownValue and setValue find out from that
 * pair's type which of four records the field belongs to, then apply it to the settings, the
 * configuration, or the selected launcher item or file type. The tables are constant, so the
 * values passed in are the only thing that changes.
 */
#include "config/config_fields.h"

#include <array>
#include <type_traits>

#include "config/item_list.h"
#include "pipeline/string_ids.h"

namespace kirvo::config {
namespace {

// Left without a body on purpose: a template argument that is not a pointer to a data member fails
// to compile here instead of giving a wrong accessor.
template <class>
struct MemberOf;
// Splits a member pointer into its two types. For &FilterItem::Name the Record is FilterItem and
// the Value is the type of Name, so member<>() needs no further arguments.
template <class Record, class Value>
struct MemberOf<Value Record::*> {
    using RecordType = Record;
    using ValueType = Value;
};

// A member of a record, shown as it is held.
template <auto Member>
constexpr auto member() {
    using M = MemberOf<decltype(Member)>;
    using Record = typename M::RecordType;
    using Value = std::conditional_t<std::is_same_v<typename M::ValueType, std::string>, std::string, int>;
    // Strings travel as std::string and every other member type as int. The caller must hand the
    // setter the same kind, because std::get throws on the other one. Member is a template
    // argument, so the lambdas capture nothing, and two rows naming the same member get the same
    // pair of functions, which sameValue relies on.
    return FieldAccess<Record>{
        [](const Record& r) -> FieldValue { return Value(r.*Member); },
        [](Record& r, const FieldValue& v) { r.*Member = std::get<Value>(v); },
    };
}

// The options sit in one array, so a member pointer cannot tell them apart; the option is a
// template argument instead, which gives each one its own get and set.
template <LauncherOption Option>
constexpr FieldAccess<SettingsValues> option() {
    // It must stay constexpr: the lambdas below use it as a constant without capturing it, which
    // an ordinary local variable would not allow.
    constexpr auto i = static_cast<std::size_t>(Option);
    return {
        [](const SettingsValues& s) -> FieldValue { return s.options[i]; },
        [](SettingsValues& s, const FieldValue& v) { s.options[i] = std::get<int>(v); },
    };
}

// Both language buttons use this one accessor, so each of them reads and writes the language's
// number and not a tick of its own. The setter casts without a range test; callers must pass a
// number that Language has.
constexpr FieldAccess<SettingsValues> language{
    [](const SettingsValues& s) -> FieldValue { return static_cast<int>(s.language); },
    [](SettingsValues& s, const FieldValue& v) { s.language = static_cast<Language>(std::get<int>(v)); },
};

// The item keeps the stored code 1 to 3; its list shows the position.
constexpr FieldAccess<ExternalProgramItem> itemWindowState{
    [](const ExternalProgramItem& item) -> FieldValue { return item.WindowState - 1; },
    [](ExternalProgramItem& item, const FieldValue& v) { item.WindowState = std::get<int>(v) + 1; },
};

using A = ControlArray;
using K = FieldKind;
namespace s = kirvo::strings;
namespace keys = settings;
namespace cfg = configuration;
// For rows whose control has no separate label, such as the check boxes, which have their caption
// on themselves, and the fields with caption 0.
constexpr ControlRef kNoLabel{};
// These are the tab positions: the TabStrip1 entries of kCaptions number the same pages 0 to 4.
// Moving a page means changing both places.
constexpr int kBasic = 0, kCompile = 1, kScript = 2, kFrontend = 3, kFilter = 4;

// A row gives its name, control, label, kind, key, caption (0 for none), page and accessor, then
// optionally the save rule, notice, number range and a last flag. The flag is true on the second
// control of a shared value: Japanese after English, ScriptStepMode after StepMode. Some rows
// spell out a save rule or an empty notice only to reach a later column. Control numbers need not
// follow row order: AutoShutDown is chkOption 8 and stands before AutoClose, 7. The accessor, not
// the page, decides the record: RequiredFiles is on the filter page but belongs to the
// configuration.
const std::array kFields{
    // The settings file.
    ConfigField{"AlwaysTop", {A::chkOption, 0}, kNoLabel, K::CheckBox, &keys::AlwaysTop, s::kAlwaysTop, kBasic,
                option<LauncherOption::AlwaysTop>(), SaveRule::WhenChanged, FieldNotice::TopMost},
    ConfigField{"AutoSetFile", {A::chkOption, 1}, kNoLabel, K::CheckBox, &keys::AutoSetFile, s::kAutoSetFile, kBasic,
                option<LauncherOption::AutoSetFile>()},
    ConfigField{"AutoOpen", {A::chkOption, 2}, kNoLabel, K::CheckBox, &keys::AutoOpen, s::kAutoOpen, kBasic,
                option<LauncherOption::AutoOpen>()},
    ConfigField{"AutoWatch", {A::chkOption, 3}, kNoLabel, K::CheckBox, &keys::AutoWatch, s::kAutoWatch, kBasic,
                option<LauncherOption::AutoWatch>()},
    ConfigField{"AutoMinimize", {A::chkOption, 4}, kNoLabel, K::CheckBox, &keys::AutoMinimize, s::kAutoMinimize,
                kBasic, option<LauncherOption::AutoMinimize>()},
    ConfigField{"TaskTray", {A::chkOption, 5}, kNoLabel, K::CheckBox, &keys::TaskTray, s::kTaskTray, kBasic,
                option<LauncherOption::TaskTray>()},
    ConfigField{"UseAltPopUp", {A::chkOption, 6}, kNoLabel, K::CheckBox, &keys::UseAltPopUp, s::kUseAltPopUp, kBasic,
                option<LauncherOption::UseAltPopUp>(), SaveRule::Write, FieldNotice::AltPopUp},
    ConfigField{"AutoShutDown", {A::chkOption, 8}, kNoLabel, K::CheckBox, &keys::AutoShutDown, s::kAutoShutDown,
                kBasic, option<LauncherOption::AutoShutDown>()},
    ConfigField{"AutoClose", {A::chkOption, 7}, kNoLabel, K::CheckBox, &keys::AutoClose, s::kAutoClose, kBasic,
                option<LauncherOption::AutoClose>()},
    ConfigField{"Editor", {A::cboCombo, 4}, kNoLabel, K::EditableList, &keys::Editor, 0, kBasic,
                member<&SettingsValues::editor>()},
    ConfigField{"EditorWindowState", {A::cboCombo, 5}, {A::lblLabel, 8}, K::WindowState, &keys::EditorWindowState,
                s::kEditorWindowState, kBasic, member<&SettingsValues::editorWindowState>()},
    ConfigField{"UseAssociatedEditor", {A::chkCheck, 5}, kNoLabel, K::CheckBox, &keys::UseAssociatedEditor,
                s::kUseAssociatedEditor, kBasic, member<&SettingsValues::useAssociatedEditor>()},
    ConfigField{"EditorGoToLine", {A::txtText, 11}, {A::lblLabel, 17}, K::Text, &keys::EditorGoToLine,
                s::kEditorGoToLineCaption, kBasic, member<&SettingsValues::editorGoToLine>()},
    ConfigField{"TimerInterval", {A::txtText, 0}, {A::lblLabel, 1}, K::Number, &keys::TimerInterval,
                s::kTimerInterval, kBasic, member<&SettingsValues::timerIntervalText>(), SaveRule::Write,
                FieldNotice::TimerInterval, &kTimerRange},
    ConfigField{"IconSize", {A::txtText, 1}, {A::lblLabel, 3}, K::Number, &keys::IconSize, s::kIconSize, kBasic,
                member<&SettingsValues::iconSizeText>(), SaveRule::WhenChanged, FieldNotice::IconSize,
                &kIconSizeRange},
    ConfigField{"English", {A::optLanguage, 0}, kNoLabel, K::Choice, &keys::Language, 0, kBasic, language,
                SaveRule::WhenChanged, FieldNotice::Language},
    ConfigField{"Japanese", {A::optLanguage, 1}, kNoLabel, K::Choice, &keys::Language, 0, kBasic, language,
                SaveRule::WhenChanged, FieldNotice::Language, nullptr, true},

    // The configuration file.
    ConfigField{"UseCUI", {A::chkCheck, 0}, kNoLabel, K::CheckBox, &cfg::UseCUI, s::kUseCUI, kCompile,
                member<&ConfigurationValues::useCUI>()},
    ConfigField{"Console", {A::txtText, 2}, kNoLabel, K::Text, &cfg::Console, 0, kCompile,
                member<&ConfigurationValues::console>()},
    ConfigField{"CUIWindowState", {A::cboCombo, 1}, {A::lblLabel, 6}, K::WindowState, &cfg::CUIWindowState,
                s::kCuiWindowState, kCompile, member<&ConfigurationValues::cuiWindowState>()},
    ConfigField{"Extension", {A::txtText, 3}, {A::lblLabel, 5}, K::Text, &cfg::Extension, s::kExtension, kCompile,
                member<&ConfigurationValues::extension>()},
    ConfigField{"ForceShortName", {A::chkCheck, 2}, kNoLabel, K::CheckBox, &cfg::ForceShortName,
                s::kForceShortName, kCompile, member<&ConfigurationValues::forceShortName>()},
    // The box shows the stored value; the readers' tests do not matter here.
    ConfigField{"StepMode", {A::chkCheck, 4}, kNoLabel, K::CheckBox, &cfg::StepModeInCompile, s::kStepMode,
                kCompile, member<&ConfigurationValues::stepMode>()},
    ConfigField{"DetectError", {A::chkCheck, 3}, kNoLabel, K::CheckBox, &cfg::DetectError, s::kDetectError,
                kCompile, member<&ConfigurationValues::detectError>()},
    ConfigField{"DetectErrorInLog", {A::chkCheck, 13}, kNoLabel, K::CheckBox, &cfg::DetectErrorInLog,
                s::kDetectErrorInLogCaption, kCompile, member<&ConfigurationValues::detectErrorInLog>()},
    ConfigField{"UseGUI", {A::chkCheck, 1}, kNoLabel, K::CheckBox, &cfg::UseGUIInPlay, s::kUseGUI, kCompile,
                member<&ConfigurationValues::useGUI>()},
    ConfigField{"Player", {A::cboCombo, 2}, kNoLabel, K::EditableList, &cfg::Player, 0, kCompile,
                member<&ConfigurationValues::player>()},
    // A configuration without the key shows and saves its default, which
    // plays as before.
    ConfigField{"PlayerParameters", {A::txtText, 10}, {A::lblLabel, 16}, K::Text, &cfg::PlayerParameters,
                s::kPlayerParameters, kCompile, member<&ConfigurationValues::playerParameters>()},
    ConfigField{"GUIWindowState", {A::cboCombo, 3}, {A::lblLabel, 7}, K::WindowState, &cfg::GUIWindowState,
                s::kGuiWindowState, kCompile, member<&ConfigurationValues::guiWindowState>()},
    ConfigField{"UseAssociated", {A::chkCheck, 7}, kNoLabel, K::CheckBox, &cfg::UseAssociated,
                s::kUseAssociatedProgram, kCompile, member<&ConfigurationValues::useAssociated>()},
    ConfigField{"Script", {A::txtScript, 0}, kNoLabel, K::Lines, &cfg::ScriptLine, 0, kScript,
                member<&ConfigurationValues::script>()},
    // The script page's own step-mode box: the same value.
    ConfigField{"ScriptStepMode", {A::chkCheck, 12}, kNoLabel, K::CheckBox, &cfg::StepModeInCompile,
                s::kScriptStepMode, kScript, member<&ConfigurationValues::stepMode>(), SaveRule::Write,
                FieldNotice::None, nullptr, true},
    ConfigField{"RequiredFiles", {A::txtScript, 1}, kNoLabel, K::Lines, &cfg::RequiredFile, 0, kFilter,
                member<&ConfigurationValues::requiredFiles>()},

    // The selected launcher item.
    ConfigField{"ItemName", {A::txtText, 4}, {A::lblLabel, 9}, K::Text, &keys::ExternalProgramName,
                s::kLauncherItemName, kFrontend, member<&ExternalProgramItem::Name>()},
    ConfigField{"ItemCommand", {A::txtText, 5}, {A::lblLabel, 10}, K::Text, &keys::ExternalProgramCommand,
                s::kLauncherItemCommand, kFrontend, member<&ExternalProgramItem::Command>()},
    ConfigField{"ItemOption", {A::txtText, 6}, {A::lblLabel, 11}, K::Text, &keys::ExternalProgramOption,
                s::kLauncherItemOption, kFrontend, member<&ExternalProgramItem::Option>()},
    ConfigField{"ItemFolder", {A::txtText, 7}, {A::lblLabel, 12}, K::Text, &keys::ExternalProgramStartUpFolder,
                s::kLauncherItemFolder, kFrontend, member<&ExternalProgramItem::StartUpFolder>()},
    ConfigField{"ItemAutoRun", {A::chkCheck, 10}, kNoLabel, K::CheckBox, &keys::ExternalProgramAutoRun,
                s::kLauncherItemAutoRun, kFrontend, member<&ExternalProgramItem::AutoRun>()},
    // The launcher's own: it ends what it started by its one option.
    ConfigField{"ItemAutoShutDown", {A::chkCheck, 11}, kNoLabel, K::CheckBox, &keys::ExternalProgramAutoShutDown,
                s::kLauncherItemAutoShutDown, kFrontend, member<&ExternalProgramItem::AutoShutDown>(),
                SaveRule::NotWritten},
    ConfigField{"ItemWindowState", {A::cboCombo, 6}, {A::lblLabel, 13}, K::WindowState,
                &keys::ExternalProgramWindowState, s::kLauncherItemWindowState, kFrontend, itemWindowState},

    // The selected file type.
    ConfigField{"FileTypeName", {A::txtText, 8}, {A::lblLabel, 14}, K::Text, &keys::FilterName, s::kFileTypeName,
                kFilter, member<&FilterItem::Name>()},
    ConfigField{"FileTypeExtension", {A::txtText, 9}, {A::lblLabel, 15}, K::Text, &keys::FilterExtensions,
                s::kFileTypeExtension, kFilter, member<&FilterItem::Extension>()},
    // Set by the change-automatically box (an action of the editor's).
    ConfigField{"FileTypeConfiguration", {}, kNoLabel, K::Text, &keys::FilterConfiguration, 0, kFilter,
                member<&FilterItem::Default>()},
};

// Captions of controls that have no row in kFields: tabs, buttons, frames and the leftover labels
// and boxes. The two tables do not overlap: labels 0, 2 and 4 are here, while 1, 3 and 5 to 17 get
// their text from the field they belong to. A new control should go in one table only.
const std::array kCaptions{
    ControlCaption{{A::TabStrip1, 0}, s::kBasicPage},
    ControlCaption{{A::TabStrip1, 1}, s::kCompilePage},
    ControlCaption{{A::TabStrip1, 2}, s::kScriptPage},
    ControlCaption{{A::TabStrip1, 3}, s::kFrontendPage},
    ControlCaption{{A::TabStrip1, 4}, s::kFilterPage},
    ControlCaption{{A::cmdCommand, 0}, s::kConfigOk},
    ControlCaption{{A::cmdCommand, 1}, s::kConfigApply},
    ControlCaption{{A::cmdCommand, 2}, s::kConfigCancel},
    ControlCaption{{A::cmdCommand, 3}, s::kDeleteConfiguration},
    ControlCaption{{A::cmdCommand, 4}, s::kReferConsole},
    ControlCaption{{A::cmdCommand, 5}, s::kNewConfiguration},
    ControlCaption{{A::cmdCommand, 6}, s::kReferEditor},
    ControlCaption{{A::cmdCommand, 7}, s::kReferPlayer},
    ControlCaption{{A::cmdCommand, 8}, s::kNewLauncherItem},
    ControlCaption{{A::cmdCommand, 9}, s::kDeleteLauncherItem},
    ControlCaption{{A::cmdCommand, 10}, s::kReferLauncherCommand},
    ControlCaption{{A::cmdCommand, 11}, s::kReferLauncherOption},
    ControlCaption{{A::cmdCommand, 12}, s::kLauncherItemUp},
    ControlCaption{{A::cmdCommand, 13}, s::kLauncherItemDown},
    ControlCaption{{A::cmdCommand, 14}, s::kReferRequiredFile},
    ControlCaption{{A::cmdCommand, 15}, s::kNewFileType},
    ControlCaption{{A::cmdCommand, 16}, s::kDeleteFileType},
    ControlCaption{{A::cmdCommand, 17}, s::kFileTypeUp},
    ControlCaption{{A::cmdCommand, 18}, s::kFileTypeDown},
    ControlCaption{{A::cmdCommand, 19}, s::kRunLauncherItem},
    ControlCaption{{A::lblLabel, 0}, s::kSettingName},
    ControlCaption{{A::lblLabel, 2}, s::kTimerUnit},
    ControlCaption{{A::lblLabel, 4}, s::kIconSizeUnit},
    ControlCaption{{A::chkCheck, 6}, s::kUnusedShutDown6},
    ControlCaption{{A::chkCheck, 8}, s::kUnusedShutDown8},
    ControlCaption{{A::chkCheck, 9}, s::kChangeAutomatically},
    ControlCaption{{A::fraParts, 0}, s::kLanguageFrame},
    ControlCaption{{A::fraParts, 1}, s::kEditorFrame},
    ControlCaption{{A::fraParts, 2}, s::kOptionFrame},
    ControlCaption{{A::fraParts, 3}, s::kConsoleFrame},
    ControlCaption{{A::fraParts, 4}, s::kPlayerFrame},
    ControlCaption{{A::fraParts, 5}, s::kFrontendFrame},
    ControlCaption{{A::fraParts, 6}, s::kRequiredFilesFrame},
    ControlCaption{{A::fraParts, 7}, s::kFileFilterFrame},
};

// The order is the list position: 0 normal, 1 minimized, 2 maximized. A launcher item stores the
// position plus one, so its code 3 is maximized; the other window state fields pass their number
// through unchanged.
constexpr std::array kWindowStates{s::kWindowStateNormal, s::kWindowStateMinimized, s::kWindowStateMaximized};

// Gives null when the field belongs to another record, which shownValue and setValue use as their
// test for the next one. The pointer leads into the field itself and is good only as long as that
// field exists.
template <class Record>
const FieldAccess<Record>* accessTo(const ConfigField& field) {
    return std::get_if<FieldAccess<Record>>(&field.access);
}

}  // namespace

// The spans own nothing; they look into this file's constant arrays, which last until the program
// ends, so callers may keep them and pointers to their rows.
std::span<const ConfigField> configFields() { return kFields; }
std::span<const ControlCaption> controlCaptions() { return kCaptions; }
std::span<const int> windowStateCaptions() { return kWindowStates; }

// True when two rows get and set the same member, whatever their names, controls or captions.
// StepMode and ScriptStepMode match, as do English and Japanese; ItemName and FileTypeName do not,
// since they belong to different records.
bool sameValue(const ConfigField& a, const ConfigField& b) {
    // The index test has to come first: the && then skips the visit for different records, where
    // the std::get inside it would throw.
    return a.access.index() == b.access.index() &&
           std::visit(
               [&b](const auto& access) {
                   // decay_t strips the const and the reference from the visited type, leaving the
                   // plain FieldAccess type that the variant lists.
                   const auto& other = std::get<std::decay_t<decltype(access)>>(b.access);
                   return access.get == other.get && access.set == other.set;
               },
               a.access);
}

// The two rows matter only for launcher item and file type fields; settings and configuration
// fields ignore them. The value is returned as a copy, so it stays good when the lists change
// later.
FieldValue shownValue(const ConfigField& field, const ConfigWindowValues& values, int launcherRow, int filterRow) {
    if (const auto* access = accessTo<SettingsValues>(field)) return access->get(values.settings);
    if (const auto* access = accessTo<ConfigurationValues>(field)) return access->get(values.configuration);
    if (const auto* access = accessTo<ExternalProgramItem>(field)) {
        // Stands in when no row is selected, so the item fields show empty. Its zero window state
        // comes out of itemWindowState as 0 - 1 = -1, which is before the first list position, so
        // no state appears chosen.
        static const ExternalProgramItem blank{"", "", "", "", 0, 0, 0};
        const ExternalProgramItem* item = itemAt(values.externalPrograms, launcherRow);
        return access->get(item != nullptr ? *item : blank);
    }
    static const FilterItem blank{};
    const FilterItem* item = itemAt(values.filters, filterRow);
    // With three records ruled out only FilterItem is left, so std::get is used without a test. A
    // further record type has to get its own branch above, or std::get throws here.
    return std::get<FieldAccess<FilterItem>>(field.access).get(item != nullptr ? *item : blank);
}

// The counterpart of shownValue, with the same order of tests. The value must be of the kind that
// shownValue returns for the field, text or int. Neither number ranges nor save rules are applied
// here; the value is stored as given.
void setValue(const ConfigField& field, ConfigWindowValues& values, int launcherRow, int filterRow,
              const FieldValue& value) {
    if (const auto* access = accessTo<SettingsValues>(field)) return access->set(values.settings, value);
    if (const auto* access = accessTo<ConfigurationValues>(field)) return access->set(values.configuration, value);
    if (const auto* access = accessTo<ExternalProgramItem>(field)) {
        // Without a selected row the edit is dropped, whereas shownValue falls back to a blank
        // item. With one, choosing position 2 in the window state list stores code 3.
        if (auto* item = itemAt(values.externalPrograms, launcherRow)) access->set(*item, value);
        return;
    }
    // A file type field follows the same rule: no selected row, no change. The lookup comes first,
    // so the accessor is fetched only when there is an item to write to.
    if (auto* item = itemAt(values.filters, filterRow)) std::get<FieldAccess<FilterItem>>(field.access).set(*item, value);
}

}  // namespace kirvo::config
