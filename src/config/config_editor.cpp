#include "config/config_editor.h"

#include <utility>

#include "config/config_files.h"
#include "config/config_load.h"
#include "config/executable_check.h"
#include "pipeline/macros.h"
#include "pipeline/process_runner.h"
#include "pipeline/required_tools.h"
#include "pipeline/string_table.h"
#include "platform/text.h"
#include "storage/file_utils.h"
#include "storage/paths.h"

namespace kirvo::config {

namespace {

constexpr int kEnterNewName = 9;
constexpr int kOk = 301;
constexpr int kDelete = 303;

constexpr int kFileSuffix = 7;  // " File"
constexpr int kEditorTitle = 281;
constexpr int kConsoleTitle = 283;
constexpr int kPlayerTitle = 284;
constexpr int kRequiredFileTitle = 290;
constexpr int kLauncherItemTitle = 291;
constexpr std::string_view kExecutables = "EXE file(*.exe)|*.exe|All files(*.*)|*.*";
constexpr std::string_view kConsolePrograms = "EXE/COM file(*.exe/*.com)|*.exe;*.com|All files(*.*)|*.*";
constexpr std::string_view kAllFiles = "All files(*.*)|*.*";
constexpr std::string_view kLineBreak = "\r\n";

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

// The folder a file dialog opens in for a field's text: the text's macros
// expanded, and the folder of a file it names.
std::string initialFolderOf(const std::string& fieldText) {
    const std::string expanded = ExpandSystemMacros(fieldText);
    return blnIsDirectory(expanded) ? expanded : FolderOf(expanded);
}

std::string extensionOf(const std::string& path) {
    const std::string name = FileName(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// The file's name as the file system has it; "" for what is no file.
std::string existingFileName(const std::string& path) { return blnFileExists(path) ? FileName(path) : std::string(); }

template <class Item>
Item* rowOf(std::vector<Item>& items, int row) {
    return (row >= 0 && static_cast<std::size_t>(row) < items.size()) ? &items[static_cast<std::size_t>(row)] : nullptr;
}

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
    if (!hasUnsavedChanges()) {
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
    if (FilterItem* item = rowOf(values_.filters, filterRow_)) {
        item->Default = ticked ? values_.configurationName : std::string();
    }
    showStates();
}

void ConfigEditor::selectLauncherItem(int row) {
    launcherRow_ = rowOf(values_.externalPrograms, row) != nullptr ? row : kNoSelection;
    showAll();
}

void ConfigEditor::selectFilter(int row) {
    filterRow_ = rowOf(values_.filters, row) != nullptr ? row : kNoSelection;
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
    const ExternalProgramItem* item = rowOf(values_.externalPrograms, launcherRow_);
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

void ConfigEditor::drop(DropTarget target, const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    const std::string& first = paths.front();
    const auto program = [&] { return strExecutableFile(first, prompter_, ports_.view.windowHandle()); };
    switch (target) {
    case DropTarget::EditorFrame:
        values_.settings.editor = program();
        break;
    case DropTarget::ConsoleFrame:
        values_.configuration.console = program();
        ViewUpdate_RequiredInfo();
        break;
    case DropTarget::PlayerFrame:
        values_.configuration.player = program();
        break;
    case DropTarget::LauncherItemFrame:
        if (ExternalProgramItem* item = rowOf(values_.externalPrograms, launcherRow_)) item->Command = program();
        break;
    case DropTarget::FilterList:
        dropOnFilterList(first);
        break;
    case DropTarget::LauncherItemList:
        dropOnLauncherItemList(first);
        break;
    case DropTarget::RequiredFiles: {
        std::string added;
        for (const std::string& path : paths) added += existingFileName(path) + std::string(kLineBreak);
        values_.configuration.requiredFiles += std::string(kLineBreak) + added;
        ViewUpdate_RequiredInfo();
        break;
    }
    }
    showAll();
}

void ConfigEditor::dropOnFilterList(const std::string& path) {
    const std::string ext = extensionOf(path);
    for (std::size_t k = 0; k < values_.filters.size(); ++k) {
        const std::string& extensions = values_.filters[k].Extension;
        if (!extensions.empty() && containsNoCase(extensions, ext)) {
            filterRow_ = static_cast<int>(k);
            return;
        }
    }
    values_.filters.push_back({ext + text(kFileSuffix) + " (*." + ext + ")", ext, ""});
    filterRow_ = static_cast<int>(values_.filters.size()) - 1;
}

void ConfigEditor::dropOnLauncherItemList(const std::string& path) {
    ExternalProgramItem item;
    item.Command = path;
    item.Name = existingFileName(path);
    item.StartUpFolder = FolderOf(path);
    item.WindowState = 1;
    values_.externalPrograms.push_back(item);
    launcherRow_ = static_cast<int>(values_.externalPrograms.size()) - 1;
}

void ConfigEditor::refer(ReferField field) {
    struct Dialog {
        int title;
        std::string_view filter;
        std::string fieldText;
    };
    ExternalProgramItem* item = rowOf(values_.externalPrograms, launcherRow_);
    const bool itemField = field == ReferField::LauncherCommand || field == ReferField::LauncherOption;
    if (itemField && item == nullptr) return;
    const Dialog dialog = [&]() -> Dialog {
        switch (field) {
        case ReferField::Console:
            return {kConsoleTitle, kConsolePrograms, values_.configuration.console};
        case ReferField::Editor:
            return {kEditorTitle, kExecutables, values_.settings.editor};
        case ReferField::Player:
            return {kPlayerTitle, kExecutables, values_.configuration.player};
        case ReferField::LauncherCommand:
            return {kLauncherItemTitle, kAllFiles, item->Command};
        case ReferField::LauncherOption:
            return {kLauncherItemTitle, kAllFiles, item->Option};
        case ReferField::RequiredFile:
            return {kRequiredFileTitle, kAllFiles, values_.configuration.console};
        }
        return {};
    }();
    std::string chosen;
    if (!blnSelectFile(ports_.fileDialog, ports_.view.windowHandle(), text(dialog.title), std::string(dialog.filter),
                       OFN_HIDEREADONLY, initialFolderOf(dialog.fieldText), chosen)) {
        return;
    }
    switch (field) {
    case ReferField::Console:
        values_.configuration.console = chosen;
        ViewUpdate_RequiredInfo();
        break;
    case ReferField::Editor:
        values_.settings.editor = chosen;
        break;
    case ReferField::Player:
        values_.configuration.player = chosen;
        break;
    case ReferField::LauncherCommand:
        item->Command = chosen;
        item->Name = FileName(chosen);
        item->StartUpFolder = FolderOf(chosen);
        break;
    case ReferField::LauncherOption:
        item->Option = chosen;
        break;
    case ReferField::RequiredFile:
        values_.configuration.requiredFiles += std::string(kLineBreak) + FileName(chosen);
        ViewUpdate_RequiredInfo();
        break;
    }
    showAll();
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

void ConfigEditor::cancel() { ports_.view.hideWindow(); }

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
    const FilterItem* filter = rowOf(values_.filters, filterRow_);
    ports_.view.showFilterItemControls(filterItemControls(filterRow_, static_cast<int>(values_.filters.size()),
                                                          filter ? *filter : FilterItem{}, values_.configurationName));
}

}  // namespace kirvo::config
