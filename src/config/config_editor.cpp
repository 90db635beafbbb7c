/*
 * Holds the state behind the configuration window and carries it between the settings file, the
 * chosen configuration's file and the view. Three copies of the fields drive it: values_ is what
 * the window shows, saved_ is what a cancel goes back to, and onDisk_ is what the files last read
 * as, so that changes made outside can be told from the user's own. Edits and list commands touch
 * only values_ and the selected rows; ApplyConfigure plans the save, writes it and then brings the
 * three copies level. Form_Load has to fill them before the other calls mean anything.
 */
#include "config/config_editor.h"

#include <utility>

#include "config/config_files.h"
#include "config/config_load.h"
#include "config/config_window_frame.h"
#include "pipeline/macros.h"
#include "pipeline/process_runner.h"
#include "pipeline/required_tools.h"
#include "pipeline/string_ids.h"
#include "pipeline/string_table.h"
#include "pipeline/write_failure.h"
#include "platform/legacy_text.h"
#include "storage/file_utils.h"
#include "storage/paths.h"
#include "storage/program_paths.h"
#include "storage/settings_keys.h"

namespace kirvo::config {

namespace {

// The fields of a configuration; the defaults for no name.
ConfigurationValues configurationValuesOf(const std::string& selectorText) {
    // No name means no file to read, so the fields come from the type's own defaults.
    if (configurationNameOf(selectorText).empty()) return {};
    return loadConfigurationValues(configurationFileOf(selectorText));
}

// into takes the fields of file from from.
void takeFields(FileFields file, ConfigWindowValues& into, const ConfigWindowValues& from) {
    // The settings file feeds three groups of fields and the configuration file one, so either
    // file can be reloaded without touching edits to the other. The configuration's name belongs
    // to neither and is not copied.
    if (file == FileFields::Configuration) {
        into.configuration = from.configuration;
        return;
    }
    into.settings = from.settings;
    into.filters = from.filters;
    into.externalPrograms = from.externalPrograms;
}

// The save's notices, but the information line is the window's own.
class EditorNotifier : public SaveNotifier {
public:
    // Keeps a reference to the launcher's notifier, which must outlive this object; ApplyConfigure
    // makes one on its stack for a single save.
    EditorNotifier(SaveNotifier& launcher, std::function<void()> requiredTools)
        : launcher_(launcher), requiredTools_(std::move(requiredTools)) {}
    void notify(const SaveNotice& notice) override {
        // This notice is answered here and not passed on; the other kinds go to the launcher
        // unchanged.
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

// Reads both files afresh and changes none of the three copies, so callers can compare the result
// before taking it. The name comes from values_, which therefore has to be set before the call.
ConfigWindowValues ConfigEditor::readFiles() const {
    ConfigWindowValues files;
    files.configurationName = values_.configurationName;
    files.settings = loadSettingsValues(state_.SettingsFile);
    files.filters = loadFilterItems(state_.SettingsFile);
    files.externalPrograms =
        launcherItems_.of(state_.SettingsFile, settings::ExternalPrograms.section, loadExternalProgramItems);
    files.configuration = configurationValuesOf(values_.configurationName);
    return files;
}

// A configuration copied from Windows without renaming has its file name in
// the legacy code page: it is used as it is, and the user is offered its
// UTF-8 name (once per name while the window lives). The name shown stays.
void ConfigEditor::offerUtf8Name() {
    const std::string file = configurationFileOf(values_.configurationName);
    const std::string utf8File = ConfigurationFolder() + configurationNameOf(values_.configurationName) + ".ini";
    // The name goes into the set before the question is asked, so a "no" counts as an answer and
    // is not asked for again. The test order matters: a file already under its UTF-8 name never
    // enters the set.
    if (file == utf8File || !renameOffered_.insert(file).second) return;
    // The name's own bytes: both names look alike once shown.
    std::string bytes;
    const std::string name = FileName(file);
    for (const char c : std::string_view(name).substr(0, name.size() - 4)) {  // without ".ini"
        static constexpr char kHex[] = "0123456789ABCDEF";
        // A plain char can be negative, and its shifted value would then index outside kHex; as
        // unsigned, both halves stay within 0 to 15. The byte 0x83 gives 8 and 3, written "83",
        // with a space before each byte but the first.
        const auto b = static_cast<unsigned char>(c);
        if (!bytes.empty()) bytes += ' ';
        bytes += kHex[b >> 4];
        bytes += kHex[b & 0xF];
    }
    const std::string question = text(strings::kRenameToUtf8) + "\n" + ConfigurationFolder() +
                                 ConfigurationNameShown(name) + " (" + bytes + ")\n-> " + utf8File;
    // Any answer but yes leaves the file where it is, and loading goes on with the old name.
    if (prompter_.MsgBoxCheck(ports_.view.windowHandle(), question, kButtonsQuestionYesNo) != kAnswerYes) return;
    blnMoveFile(file, utf8File);
}

// Reads everything anew and drops what the window held. The name is set first because both the
// rename offer and readFiles take it from values_, and the offer comes before the read because a
// rename moves the file about to be read.
void ConfigEditor::Form_Load(const std::string& selectorText) {
    loaded_ = true;
    values_.configurationName = selectorText;
    offerUtf8Name();
    values_ = readFiles();
    ViewUpdate_RequiredInfo();
    saved_ = values_;
    onDisk_ = values_;
    launcherRow_ = kNoSelection;
    filterRow_ = kNoSelection;
    showAll();
}

// Picks up changes made to the files while the window was inactive. Both files are read once, then
// judged separately, so one can be reloaded while typed values from the other stay. A reloaded
// group goes into all three copies, or it would later pass for an edit or an outside change.
void ConfigEditor::Form_Activate() {
    const ConfigWindowValues now = readFiles();
    for (const FileFields file : {FileFields::Settings, FileFields::Configuration}) {
        if (!ConfigWindowFrame::reloadsOnActivation(file, values_, saved_, onDisk_, now)) continue;
        takeFields(file, values_, now);
        takeFields(file, saved_, now);
        takeFields(file, onDisk_, now);
        if (file == FileFields::Configuration) ViewUpdate_RequiredInfo();
    }
    // The lists may have been replaced, so an old row number could point at another item; the
    // selection is dropped even if nothing was reloaded.
    launcherRow_ = kNoSelection;
    filterRow_ = kNoSelection;
    showAll();
}

// Switches to another configuration and replaces the configuration fields with those of its file.
// The settings, filters and launcher items are left alone in all three copies, so unsaved edits to
// them survive the switch and a cancel can still undo them.
void ConfigEditor::chooseConfiguration(const std::string& selectorText) {
    values_.configurationName = selectorText;
    offerUtf8Name();
    loadConfiguration();
    // A configuration just read has nothing waiting to be saved.
    saved_.configurationName = values_.configurationName;
    saved_.configuration = values_.configuration;
    onDisk_.configurationName = values_.configurationName;
    onDisk_.configuration = values_.configuration;
    showAll();
}

void ConfigEditor::configurationsListed(const std::string& selectorText) {
    // Choosing the same name again would read its file over what the user has typed, so only a
    // different name gets through, and nothing does before Form_Load.
    if (!loaded_ || selectorText == values_.configurationName) return;
    chooseConfiguration(selectorText);
}

void ConfigEditor::loadConfiguration() {
    values_.configuration = configurationValuesOf(values_.configurationName);
    ViewUpdate_RequiredInfo();
}

// Works from values_, not from the file, so the line follows unsaved edits. The console's system
// macros are expanded first, while the required files go in as typed.
void ConfigEditor::ViewUpdate_RequiredInfo() {
    ports_.view.showRequiredInfo(RequiredToolsText(values_.configuration.requiredFiles,
                                                   ExpandSystemMacros(values_.configuration.console),
                                                   state_.LanguageOffset));
}

// Takes the window's whole content after a change by the user. The former values are copied first,
// since the assignment overwrites what a refused number must go back to and what the information
// line is compared with.
void ConfigEditor::edit(const ConfigWindowValues& shown) {
    const ConfigurationValues before = values_.configuration;
    const SettingsValues settingsBefore = values_.settings;
    values_ = shown;
    // The number fields take digits only: a slip such as a letter is not
    // taken, and the field keeps what it held (emptying it would leave the
    // digits typed next as a different number).
    bool refused = false;
    for (const auto field : {&SettingsValues::timerIntervalText, &SettingsValues::iconSizeText}) {
        std::string& number = values_.settings.*field;
        // An empty field is let through so that the user can clear it and type anew. With "250"
        // held, typing "25x" puts "250" back, while "25" is taken.
        if (!number.empty() && !isNumericText(number)) {
            number = settingsBefore.*field;
            refused = true;
        }
    }
    // The fields are written back only after a refusal; otherwise the window already shows what
    // values_ holds.
    if (refused) ports_.view.showValues(values_, launcherRow_, filterRow_);
    // The information line follows the console program and the required
    // files as they are typed.
    if (values_.configuration.console != before.console ||
        values_.configuration.requiredFiles != before.requiredFiles) {
        ViewUpdate_RequiredInfo();
    }
    showStates();
}

void ConfigEditor::setFilterChangesAutomatically(bool ticked) {
    // A filter's Default holds the name of the configuration it goes with, so ticking stores the
    // current name and unticking empties it. Without a selected filter nothing is stored.
    if (FilterItem* item = itemAt(values_.filters, filterRow_)) {
        item->Default = ticked ? values_.configurationName : std::string();
    }
    showStates();
}

void ConfigEditor::selectLauncherItem(int row) {
    // A row outside the list becomes no selection, so the other methods can rely on launcherRow_
    // naming an item or none.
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
    // The list helpers change the list in place and return the row to select afterwards. That
    // result has to replace the old row, which may now name a different item or none. The files
    // stay as they are until ApplyConfigure.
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

// Starts the selected item with the values in the window, saved or not, so that a command can be
// tried before it is kept.
void ConfigEditor::runLauncherItem() {
    const ExternalProgramItem* item = itemAt(values_.externalPrograms, launcherRow_);
    if (item == nullptr) return;
    // Short folder and file names, as the script gets them; the current
    // configuration names the console program.
    const auto expand = [this](const std::string& text) {
        std::string configuration;
        return ExpandMacros(text, {.shortFolders = true, .shortNames = true}, configuration, state_.TargetFile,
                            state_.SettingsFile);
    };
    ShellRequest request;
    request.program = expand(item->Command);
    request.parameters = expand(item->Option);
    request.workingFolder = expand(item->StartUpFolder);
    request.showCommand = ShowCommandFromState(item->WindowState);
    request.owner = ports_.view.windowHandle();
    RunProgram(state_, request);
}

// Returns true only once the files are written; ok() hides the window on that answer alone. A
// missing name, a "no" to overwriting and a failed save each return false with values_ as the user
// left it.
bool ConfigEditor::ApplyConfigure() {
    const WindowHandle owner = ports_.view.windowHandle();
    if (configurationNameOf(values_.configurationName).empty()) {
        prompter_.MsgBoxCheck(owner, text(strings::kEnterNewName), kButtonsInfoOk);
        return false;
    }
    if (!overwritesOutsideChanges()) return false;
    SaveInput input;
    input.values = values_;
    input.settingsFile = state_.SettingsFile;
    input.configurationFile = configurationFileOf(values_.configurationName);
    const SavePlan plan = planSave(storedForSave(input));
    EditorNotifier notifier(ports_.notifier, [this] { ViewUpdate_RequiredInfo(); });
    // Taken before the save, because the save itself can change the code page and the comparison
    // below needs the earlier one.
    const unsigned codePage = platform::resolvedCodePage(platform::kAnsiCodePage);
    const SaveResult result = applySave(plan, notifier);
    if (!result.ok) {
        // The user's values stay in the window, to be saved again.
        // A character a file's code page lacks is named in the user's language.
        const UnexpectedError shown = result.cause ? UnexpectedError{result.number, result.description}
                                                   : writeFailure(result.file, result.cause, state_.LanguageOffset);
        prompter_.ShowErrorMessage(owner, shown.number, shown.description, std::string(kSaveErrorPlace));
        return false;
    }
    // The plan may have put these texts into the form it stores, so the window takes them over;
    // saved_ is copied after that, or they would look like unsaved edits.
    values_.configuration.script = plan.shown.script;
    values_.configuration.requiredFiles = plan.shown.requiredFiles;
    values_.settings.timerIntervalText = plan.shown.timerIntervalText;
    values_.settings.iconSizeText = plan.shown.iconSizeText;
    saved_ = values_;
    // Read back from the files rather than copied from values_, so that the next check for outside
    // changes compares like with like and does not report this save.
    onDisk_ = readFiles();
    // A new language can mean a new code page for the files (the launcher
    // chooses it again): the window then holds what they read as now, so
    // that a later save does not write text decoded in the old one.
    if (platform::resolvedCodePage(platform::kAnsiCodePage) != codePage) values_ = saved_ = onDisk_;
    showAll();
    return true;
}

// Compares the files with onDisk_ and not with values_, which would report the user's own edits as
// outside changes. The question lists each changed file on a line of its own; with none changed it
// is skipped and the answer is true.
bool ConfigEditor::overwritesOutsideChanges() {
    const ConfigWindowValues now = readFiles();
    std::string changed;
    if (!sameFields(FileFields::Settings, onDisk_, now)) changed += state_.SettingsFile + "\n";
    if (!sameFields(FileFields::Configuration, onDisk_, now)) {
        changed += configurationFileOf(values_.configurationName) + "\n";
    }
    if (changed.empty()) return true;
    return prompter_.MsgBoxCheck(ports_.view.windowHandle(), changed + text(strings::kChangedOutside),
                                 kButtonsQuestionYesNo) == kAnswerYes;
}

void ConfigEditor::ok() {
    // After a refused or failed save the window stays open with its values, so nothing typed is
    // lost.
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
    const std::string typed = ports_.view.askName(text(strings::kEnterNewName));
    const auto refused = [this](int message) {
        prompter_.MsgBoxCheck(ports_.view.windowHandle(), text(message), kButtonsInfoOk);
    };
    switch (createConfiguration(typed)) {
    case NewConfiguration::Created:
        // The launcher hears of the new configuration before it is chosen here, so its list can
        // already contain the name. The callback is optional and may be empty.
        if (ports_.configurationsChanged) ports_.configurationsChanged();
        chooseConfiguration(configurationNameOf(typed));
        return;
    case NewConfiguration::Hidden:
        refused(strings::kNameHidden);
        return;
    case NewConfiguration::TooLong:
        refused(strings::kNameTooLong);
        return;
    case NewConfiguration::Blank:
        refused(strings::kNameBlank);
        return;
    // These outcomes end without a message from here, and the window keeps the configuration it
    // had.
    case NewConfiguration::NoName:
    case NewConfiguration::Exists:
    case NewConfiguration::Failed:
        return;
    }
}

void ConfigEditor::deleteConfiguration() {
    const std::string question = text(strings::kDeleteQuestion) + " " + text(strings::kOkQuestion);
    if (prompter_.MsgBoxCheck(ports_.view.windowHandle(), question, kButtonsInfoOkCancel) != kAnswerOk) return;
    // The namespace is needed: inside the class the bare name finds this method, which hides the
    // free function. No other configuration is chosen here; that is left to a later call such as
    // configurationsListed.
    config::deleteConfiguration(values_.configurationName);
    if (ports_.configurationsChanged) ports_.configurationsChanged();
}

void ConfigEditor::showAll() {
    ports_.view.showValues(values_, launcherRow_, filterRow_);
    showStates();
}

// Refreshes only which controls are usable, not their contents, so edit() can call it on each
// change without rewriting the fields.
void ConfigEditor::showStates() {
    ports_.view.showFieldStates(fieldStates(values_));
    ports_.view.showLauncherItemControls(
        launcherItemControls(launcherRow_, static_cast<int>(values_.externalPrograms.size())));
    // With no row selected there is no filter to describe, so a default one stands in for it.
    const FilterItem* filter = itemAt(values_.filters, filterRow_);
    ports_.view.showFilterItemControls(filterItemControls(filterRow_, static_cast<int>(values_.filters.size()),
                                                          filter ? *filter : FilterItem{}, values_.configurationName));
}

}  // namespace kirvo::config
