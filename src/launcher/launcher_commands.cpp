// The small commands of the keys, buttons and menus: captions, the popup,
// the configuration window, the log file and the player menus.
#include "launcher/launcher.h"
#include "launcher/launcher_captions.h"
#include "pipeline/log_text.h"
#include "pipeline/play.h"
#include "pipeline/string_table.h"
#include "storage/file_utils.h"

namespace kirvo {

void Launcher::showCaptions() {
    ports_.view.applyCaptions(launcherCaptions(state_.LanguageOffset));
    // The plain captions replaced what depends on the state: it comes back.
    ViewChange_OnOff(watchOn_);
    showCompileCommand(Compiling_);
}

void Launcher::ChangeLangKirvo() {
    showCaptions();
    // The menus that hold texts of the language.
    rebuildHistoryMenus();
    ViewChange_Player();
}

void Launcher::CMD_ShowPopUp() {
    configurationMenusOpening();
    ports_.view.showPopUp({!History_.empty(), state_.InTray});
}

void Launcher::CMD_ShowConfig(int tab) {
    configurationMenusOpening();
    ports_.view.showConfig(tab);
}

void Launcher::deleteLogFile() {
    // A log that could not be deleted, or is missing, may still be looked for.
    ViewChange_LogView(!blnDeleteFile(LogFilePath(state_.TargetFile)));
}

void Launcher::mnuPlayer_Click(int index) {
    kirvo::mnuPlayer_Click(index, state_, [this] { ViewUpdate_Player(); });
}

void Launcher::playerToolbarItem_Click(int item) {
    ChoosePlayerFromToolbar(item, state_, [this] { ViewUpdate_Player(); });
}

}  // namespace kirvo
