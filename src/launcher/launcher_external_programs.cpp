// External programs: the launcher items, listed in the combo boxes, started
// at creation when marked so, and started from a combo box with Enter.
#include "launcher/launcher.h"
#include "launcher/launcher_items.h"
#include "pipeline/string_ids.h"
#include "pipeline/play.h"
#include "pipeline/string_table.h"
#include "storage/paths.h"
#include "storage/settings_keys.h"

namespace kirvo {

void Launcher::AddExternalProgram() {
    // The list is made again only when the section's bytes changed since the
    // last time (every save of the configuration window tells the launcher).
    LauncherItems_ = withSystemMacrosExpanded(
        launcherItemTexts_.of(state_.SettingsFile, settings::ExternalPrograms.section, launcherItemTexts));
    std::vector<std::string> names;
    names.reserve(LauncherItems_.size());
    for (const ProgramRecord& item : LauncherItems_) names.push_back(item.Name);
    ports_.view.setLauncherItems(names);
}

void Launcher::ExternalProgramStartUp() {
    // Each request is taken by value because the owner window still has to be filled in; one
    // failed start does not hold back the rest.
    for (ShellRequest request : startUpRequests(LauncherItems_, state_.SettingsFile)) {
        request.owner = owner();
        if (!RunProgram(state_, request).started) reportNotStarted(request.program);
    }
}

void Launcher::reapStartedPrograms() {
    // A player that has ended by itself is noticed here.
    PlayerRunning(state_, ports_.players);
    const std::vector<FailedStart> failedStarts = ReapStartedPrograms(state_);
    showPlaying();
    for (const FailedStart& failed : failedStarts) {
        std::string message = failed.name + text(strings::kProgramEndedWithStatus) + std::to_string(failed.exitCode);
        if (!failed.errorLine.empty()) message += text(strings::kErrorOutputFollows) + failed.errorLine;
        ViewChange_StatusBar(1, message, "");
    }
}

void Launcher::reportNotStarted(const std::string& program) {
    ViewChange_StatusBar(1, FileName(program) + text(strings::kProgramNotStarted), "");
}

void Launcher::CMD_RunLauncherItem(int combo) {
    const ComboContent content = ports_.view.comboContent(combo);
    ShellRequest request = launcherItemRequest(LauncherItems_, content.selectedRow, content.text, state_);
    request.owner = owner();
    // With no row selected and no text typed there is nothing to start, so this ends without a
    // status message.
    if (request.program.empty()) return;
    if (!RunProgram(state_, request).started) reportNotStarted(request.program);
}

}  // namespace kirvo
