#include "config/config_load.h"

#include <array>

#include "config/option_keys.h"
#include "pipeline/string_table.h"
#include "storage/ini_snapshot.h"
#include "storage/settings_keys.h"

namespace kirvo::config {
namespace {

namespace keys = settings;
namespace cfg = configuration;

constexpr std::int32_t kMaxCheckValue = 2;
constexpr std::int32_t kMaxWindowStateCode = 3;


// Lines 1 to the count, each followed by CR LF, as the multi-line boxes show them.
std::string linesText(const IniSnapshot& file, const NumberedStringField& field) {
    const std::int32_t count = file.itemsToRead(field);
    std::string text;
    for (std::int32_t n = 1; n <= count; ++n) {
        text += file.text(field, n);
        text += "\r\n";
    }
    return text;
}

}  // namespace

int windowStatePosition(std::int32_t storedCode) {
    if (storedCode == 0) return kNoSelection;
    if (storedCode < 0 || storedCode > kMaxWindowStateCode) return 0;
    return storedCode - 1;
}

CheckValue checkValue(std::int32_t storedValue) {
    return storedValue >= 0 && storedValue <= kMaxCheckValue ? storedValue : 0;
}

SettingsValues loadSettingsValues(const std::string& settingsFile) {
    const IniSnapshot file(settingsFile);
    SettingsValues values;
    values.editor = file.text(keys::Editor);
    values.editorWindowState = windowStatePosition(file.number(keys::EditorWindowState));
    values.useAssociatedEditor = checkValue(file.number(keys::UseAssociatedEditor));
    for (std::size_t i = 0; i < kLauncherOptions; ++i) {
        values.options[i] = checkValue(file.number(launcherOptionKey(static_cast<LauncherOption>(i))));
    }
    values.language = LanguageOffsetFor(file.text(keys::Language)) == kJapaneseOffset ? Language::Japanese
                                                                                       : Language::English;
    values.timerIntervalText = std::to_string(file.number(keys::TimerInterval));
    values.iconSizeText = std::to_string(file.number(keys::IconSize));
    return values;
}

ConfigurationValues loadConfigurationValues(const std::string& configurationFile) {
    const IniSnapshot file(configurationFile);
    ConfigurationValues values;
    values.script = linesText(file, cfg::ScriptLine);
    values.requiredFiles = linesText(file, cfg::RequiredFile);
    values.useCUI = checkValue(file.number(cfg::UseCUI));
    values.console = file.text(cfg::Console);
    values.cuiWindowState = windowStatePosition(file.number(cfg::CUIWindowState));
    values.extension = file.text(cfg::Extension);
    values.forceShortName = checkValue(file.number(cfg::ForceShortName));
    // The box shows the stored value; the readers' tests do not matter here.
    values.stepMode = checkValue(file.number(cfg::StepModeInCompile));
    values.detectError = checkValue(file.number(cfg::DetectError));
    values.useGUI = checkValue(file.number(cfg::UseGUIInPlay));
    values.player = file.text(cfg::Player);
    values.guiWindowState = windowStatePosition(file.number(cfg::GUIWindowState));
    values.useAssociated = checkValue(file.number(cfg::UseAssociated));
    return values;
}

std::vector<FilterItem> loadFilterItems(const std::string& settingsFile) {
    const IniSnapshot file(settingsFile);
    const std::int32_t count = file.itemsToRead(keys::FileFilters, keys::FilterWords);
    std::vector<FilterItem> items;
    items.reserve(static_cast<std::size_t>(count));
    for (std::int32_t n = 1; n <= count; ++n) {
        items.push_back({.Name = file.text(keys::FilterName, n),
                         .Extension = file.text(keys::FilterExtensions, n),
                         .Default = file.text(keys::FilterConfiguration, n)});
    }
    return items;
}

std::vector<ExternalProgramItem> loadExternalProgramItems(const std::string& settingsFile) {
    const IniSnapshot file(settingsFile);
    const std::int32_t count = file.itemsToRead(keys::ExternalPrograms, keys::ExternalProgramWords);
    std::vector<ExternalProgramItem> items;
    items.reserve(static_cast<std::size_t>(count));
    for (std::int32_t n = 1; n <= count; ++n) {
        items.push_back({.Name = file.text(keys::ExternalProgramName, n),
                         .Command = file.text(keys::ExternalProgramCommand, n),
                         .Option = file.text(keys::ExternalProgramOption, n),
                         .StartUpFolder = file.text(keys::ExternalProgramStartUpFolder, n),
                         .AutoRun = checkValue(file.number(keys::ExternalProgramAutoRun, n)),
                         .AutoShutDown = checkValue(file.number(keys::ExternalProgramAutoShutDown, n)),
                         .WindowState = windowStatePosition(file.number(keys::ExternalProgramWindowState, n)) + 1});
    }
    return items;
}

}  // namespace kirvo::config
