#pragma once

// The configuration window's behaviour, free of any toolkit: what loading,
// activation, choosing a configuration, selecting and editing list rows, the
// list buttons, New and Delete of a configuration, OK, Apply, Cancel and the
// trial run of a launcher item do to the values the window shows. The window
// reports every edit with edit() and shows what ConfigEditorView is told.

#include <functional>
#include <set>
#include <string>

#include "config/config_load.h"
#include "config/config_save.h"
#include "config/config_values.h"
#include "config/field_rules.h"
#include "config/item_list.h"
#include "pipeline/prompter.h"
#include "storage/app_state.h"
#include "storage/section_memo.h"
#include "view/common_dialog.h"

namespace kirvo::config {

// The frames and lists that take dropped files.
enum class DropTarget { EditorFrame, ConsoleFrame, PlayerFrame, LauncherItemFrame, FilterList, LauncherItemList,
                        RequiredFiles };

// The Refer buttons, by what they fill.
enum class ReferField { Console, Editor, Player, LauncherCommand, LauncherOption, RequiredFile };

class ConfigEditorView {
public:
    virtual ~ConfigEditorView() = default;
    virtual WindowHandle windowHandle() const = 0;
    // Every field and both lists, and the selected rows (kNoSelection for none).
    virtual void showValues(const ConfigWindowValues& values, int launcherRow, int filterRow) = 0;
    virtual void showFieldStates(const FieldStates& states) = 0;
    virtual void showLauncherItemControls(const LauncherItemControls& controls) = 0;
    virtual void showFilterItemControls(const FilterItemControls& controls) = 0;
    virtual void showRequiredInfo(const std::string& text) = 0;
    virtual void hideWindow() = 0;
    // The name for a new configuration; "" when the user cancelled.
    virtual std::string askName(const std::string& prompt) = 0;
};

struct ConfigEditorPorts {
    ConfigEditorView& view;
    SaveNotifier& notifier;
    FileDialogRunner& fileDialog;
    // The launcher lists the configurations again (its ViewChange_DefinedScript),
    // which refills the selector.
    std::function<void()> configurationsChanged;
};

class ConfigEditor {
public:
    ConfigEditor(AppState& state, Prompter& prompter, ConfigEditorPorts ports);

    // The window's load: the settings fields, both lists and the configuration
    // the selector names.
    void Form_Load(const std::string& selectorText);
    // The window was shown or became active. The fields of a file that
    // changed since the window read or wrote it are read again, unless
    // something typed into them waits to be saved; both lists lose their
    // selection.
    void Form_Activate();
    // The selector chose name: that configuration's fields are read.
    void chooseConfiguration(const std::string& selectorText);
    // The launcher filled the selector again (after New, Delete, a save or
    // its own choice of configuration): the window edits what it shows now,
    // also when that is nothing.
    void configurationsListed(const std::string& selectorText);

    // The fields as the user left them: the window calls this after every
    // edit. A selected row's item fields are the record of that row.
    void edit(const ConfigWindowValues& shown);

    // "Change automatically" of the selected file type: its configuration
    // becomes the selector's text as shown, or none.
    void setFilterChangesAutomatically(bool ticked);

    void selectLauncherItem(int row);
    void selectFilter(int row);
    void newLauncherItem();
    void deleteLauncherItem();
    void moveLauncherItem(bool up);
    void newFilter();
    void deleteFilter();
    void moveFilter(bool up);
    // Execute: the selected launcher item as its fields show it now.
    void runLauncherItem();

    // Files dropped from the desktop, and the Refer buttons' file dialog.
    void drop(DropTarget target, const std::vector<std::string>& paths);
    void refer(ReferField field);

    // OK, Apply, Cancel. OK hides the window only when the save was done;
    // Cancel gives up every edit since the last load or save.
    bool ApplyConfigure();
    void ok();
    void cancel();
    // New and Delete of a configuration file.
    void newConfiguration();
    void deleteConfiguration();

    const ConfigWindowValues& values() const { return values_; }
    bool hasUnsavedChanges() const { return values_ != saved_; }
    int launcherRow() const { return launcherRow_; }
    int filterRow() const { return filterRow_; }

private:
    std::string text(int id) const;
    // The filter list of a Refer dialog for a program (console: the compiler).
    std::string programsFilter(bool console) const;
    // Both files' fields as they are now, for the configuration edited.
    ConfigWindowValues readFiles() const;
    // True when no file changed since the window read or wrote it, or the
    // user agrees to write over the change.
    bool overwritesOutsideChanges();
    void showAll();
    void showStates();
    void loadConfiguration();
    void offerUtf8Name();
    // The information line for the required files as the box shows them.
    void ViewUpdate_RequiredInfo();
    void dropOnFilterList(const std::string& path);
    void dropOnLauncherItemList(const std::string& path);

    AppState& state_;
    Prompter& prompter_;
    ConfigEditorPorts ports_;
    ConfigWindowValues values_;
    // The values as last loaded or saved: what waits to be saved differs.
    ConfigWindowValues saved_;
    std::set<std::string> renameOffered_;  // files whose UTF-8 name was offered
    // The files' fields as the window last read or wrote them: a file whose
    // fields differ now was changed by someone else.
    ConfigWindowValues onDisk_;
    // Reads the launcher items for readFiles, which runs at every activation
    // and twice at every save.
    mutable SectionMemo<std::vector<ExternalProgramItem>> launcherItems_;
    bool loaded_ = false;
    int launcherRow_ = kNoSelection;
    int filterRow_ = kNoSelection;
};

}  // namespace kirvo::config
