// The launcher items: listed in the combo boxes, started at creation when
// marked so, and started from a combo box with Enter.
#include "launcher/launcher.h"
#include "launcher/launcher_items.h"

namespace kirvo {

void Launcher::AddExternalProgram() {
    LauncherItems_ = loadLauncherItems(state_.SettingsFile);
    std::vector<std::string> names;
    names.reserve(LauncherItems_.size());
    for (const ProgramRecord& item : LauncherItems_) names.push_back(item.Name);
    ports_.view.setLauncherItems(names);
}

void Launcher::ExternalProgramStartUp() {
    for (ShellRequest request : startUpRequests(LauncherItems_, state_.SettingsFile)) {
        request.owner = owner();
        RunProgram(state_, request);
    }
}

void Launcher::reapStartedPrograms() { ReapStartedPrograms(state_); }

void Launcher::CMD_RunLauncherItem(int combo) {
    const ComboContent content = ports_.view.comboContent(combo);
    ShellRequest request = launcherItemRequest(LauncherItems_, content.selectedRow, content.text, state_);
    request.owner = owner();
    RunProgram(state_, request);
}

}  // namespace kirvo
