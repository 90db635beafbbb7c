#include "config/config_editor.h"

#include <utility>

#include "config/config_files.h"
#include "config/config_load.h"
#include "config/config_window_frame.h"
#include "pipeline/macros.h"
#include "pipeline/process_runner.h"
#include "pipeline/required_tools.h"
#include "pipeline/string_table.h"
#include "storage/paths.h"

namespace kirvo::config {

namespace {

constexpr int kEnterNewName = 9;
constexpr int kOk = 301;
constexpr int kDelete = 303;

// The save's notices, but the information line is the window's own.
class EditorNotifier : public SaveNotifier {
public:
    EditorNotifier(SaveNotifier& launcher, std::function<void()> requiredTools)
        : launcher_(launcher), requiredTools_(std::move(requiredTools)) {}
    void notify(const SaveNotice& notice) override {
        if (std::holds_alternative<ShowRequiredTools>(notice)) {
            requiredTools_();
        } else {
            launcher_.notify(notice);
        }
    }

private:
    SaveNotifier& launcher_;
    std::function<void()> requiredTools_;
};


}  // namespace

ConfigEditor::ConfigEditor(AppState& state, Prompter& prompter, ConfigEditorPorts ports)
    : state_(state), prompter_(prompter), ports_(std::move(ports)) {}

std::string ConfigEditor::text(int id) const { return LoadResString(id, state_.LanguageOffset); }

void ConfigEditor::Form_Load(const std::string& selectorText) {
    values_.configurationName = selectorText;
    values_.settings = loadSettingsValues(state_.SettingsFile);
    values_.filters = loadFilterItems(state_.SettingsFile);
    values_.externalPrograms = loadExternalProgramItems(state_.SettingsFile);
    loadConfiguration();
    saved_ = values_;
    launcherRow_ = kNoSelection;
    filterRow_ = kNoSelection;
    showAll();
}

void ConfigEditor::Form_Activate() {
    if (ConfigWindowFrame::reloadsOnActivation(values_, saved_)) {
        values_.settings = loadSettingsValues(state_.SettingsFile);
        saved_.settings = values_.settings;
    }
    launcherRow_ = kNoSelection;
    filterRow_ = kNoSelection;
    showAll();
}

void ConfigEditor::chooseConfiguration(const std::string& selectorText) {
    values_.configurationName = selectorText;
    loadConfiguration();
    saved_.configurationName = values_.configurationName;
    saved_.configuration = values_.configuration;
    showAll();
}

void ConfigEditor::loadConfiguration() {
    values_.configuration = loadConfigurationValues(configurationFileOf(values_.configurationName));
    ViewUpdate_RequiredInfo();
}

void ConfigEditor::ViewUpdate_RequiredInfo() {
    ports_.view.showRequiredInfo(RequiredToolsText(values_.configuration.requiredFiles,
                                                   ExpandSystemMacros(values_.configuration.console),
                                                   state_.LanguageOffset));
}

void ConfigEditor::edit(const ConfigWindowValues& shown) {
    const ConfigurationValues before = values_.configuration;
    values_ = shown;
    // The number fields take digits only: anything else empties them.
    bool emptied = false;
    for (std::string* number : {&values_.settings.timerIntervalText, &values_.settings.iconSizeText}) {
        if (!number->empty() && !isNumericText(*number)) {
            number->clear();
            emptied = true;
        }
    }
    if (emptied) ports_.view.showValues(values_, launcherRow_, filterRow_);
    // The information line follows the console program and the required
    // files as they are typed.
    if (values_.configuration.console != before.console ||
        values_.configuration.requiredFiles != before.requiredFiles) {
        ViewUpdate_RequiredInfo();
    }
    showStates();
}

void ConfigEditor::setFilterChangesAutomatically(bool ticked) {
    if (FilterItem* item = itemAt(values_.filters, filterRow_)) {
        item->Default = ticked ? values_.configurationName : std::string();
    }
    showStates();
}

void ConfigEditor::selectLauncherItem(int row) {
    launcherRow_ = itemAt(values_.externalPrograms, row) != nullptr ? row : kNoSelection;
    showAll();
}

void ConfigEditor::selectFilter(int row) {
    filterRow_ = itemAt(values_.filters, row) != nullptr ? row : kNoSelection;
    showAll();
}

void ConfigEditor::newLauncherItem() {
    launcherRow_ = appendNewItem(values_.externalPrograms, state_.LanguageOffset);
    showAll();
}

void ConfigEditor::deleteLauncherItem() {
    launcherRow_ = deleteItem(values_.externalPrograms, launcherRow_);
    showAll();
}

void ConfigEditor::moveLauncherItem(bool up) {
    launcherRow_ = up ? moveItemUp(values_.externalPrograms, launcherRow_)
                      : moveItemDown(values_.externalPrograms, launcherRow_);
    showAll();
}

void ConfigEditor::newFilter() {
    filterRow_ = appendNewItem(values_.filters, state_.LanguageOffset);
    showAll();
}

void ConfigEditor::deleteFilter() {
    filterRow_ = deleteItem(values_.filters, filterRow_);
    showAll();
}

void ConfigEditor::moveFilter(bool up) {
    filterRow_ = up ? moveItemUp(values_.filters, filterRow_) : moveItemDown(values_.filters, filterRow_);
    showAll();
}

void ConfigEditor::runLauncherItem() {
    const ExternalProgramItem* item = itemAt(values_.externalPrograms, launcherRow_);
    if (item == nullptr) return;
    // Short folder and file names, as the script gets them; the current
    // configuration names the console program.
    const auto expand = [this](const std::string& text) {
        std::string configuration;
        return ExpandMacros(text, true, true, configuration, state_.TargetFile, state_.SettingsFile);
    };
    ShellRequest request;
    request.program = expand(item->Command);
    request.parameters = expand(item->Option);
    request.workingFolder = expand(item->StartUpFolder);
    request.showCommand = ShowCommandFromState(item->WindowState);
    request.owner = ports_.view.windowHandle();
    RunProgram(state_, request);
}

bool ConfigEditor::ApplyConfigure() {
    const WindowHandle owner = ports_.view.windowHandle();
    if (configurationNameOf(values_.configurationName).empty()) {
        prompter_.MsgBoxCheck(owner, text(kEnterNewName), kButtonsInfoOk);
        return false;
    }
    SaveInput input;
    input.values = values_;
    input.settingsFile = state_.SettingsFile;
    input.configurationFile = configurationFileOf(values_.configurationName);
    const SavePlan plan = planSave(storedForSave(input));
    EditorNotifier notifier(ports_.notifier, [this] { ViewUpdate_RequiredInfo(); });
    const SaveResult result = applySave(plan, notifier);
    if (!result.ok) {
        // The user's values stay in the window, to be saved again.
        prompter_.ShowErrorMessage(owner, result.number, result.description, std::string(kSaveErrorPlace));
        return false;
    }
    values_.configuration.script = plan.shown.script;
    values_.configuration.requiredFiles = plan.shown.requiredFiles;
    values_.settings.timerIntervalText = plan.shown.timerIntervalText;
    values_.settings.iconSizeText = plan.shown.iconSizeText;
    saved_ = values_;
    showAll();
    return true;
}

void ConfigEditor::ok() {
    if (ApplyConfigure()) ports_.view.hideWindow();
}

void ConfigEditor::cancel() {
    // What was typed since the last load or save is given up.
    values_ = saved_;
    launcherRow_ = kNoSelection;
    filterRow_ = kNoSelection;
    showAll();
    ports_.view.hideWindow();
}

void ConfigEditor::newConfiguration() {
    const std::string typed = ports_.view.askName(text(kEnterNewName));
    if (!createConfiguration(typed)) return;
    if (ports_.configurationsChanged) ports_.configurationsChanged();
    chooseConfiguration(configurationNameOf(typed));
}

void ConfigEditor::deleteConfiguration() {
    const std::string question = text(kDelete) + " " + text(kOk);
    if (prompter_.MsgBoxCheck(ports_.view.windowHandle(), question, kButtonsInfoOkCancel) != kAnswerOk) return;
    config::deleteConfiguration(values_.configurationName);
    if (ports_.configurationsChanged) ports_.configurationsChanged();
}

void ConfigEditor::showAll() {
    ports_.view.showValues(values_, launcherRow_, filterRow_);
    showStates();
}

void ConfigEditor::showStates() {
    ports_.view.showFieldStates(fieldStates(values_));
    ports_.view.showLauncherItemControls(
        launcherItemControls(launcherRow_, static_cast<int>(values_.externalPrograms.size())));
    const FilterItem* filter = itemAt(values_.filters, filterRow_);
    ports_.view.showFilterItemControls(filterItemControls(filterRow_, static_cast<int>(values_.filters.size()),
                                                          filter ? *filter : FilterItem{}, values_.configurationName));
}

}  // namespace kirvo::config
