// State and lifecycle: creation, start, closing and the placement kept.
#include "launcher/launcher.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "launcher/launcher_captions.h"
#include "launcher/launcher_settings.h"
#include "pipeline/play.h"
#include "pipeline/string_ids.h"
#include "pipeline/string_table.h"
#include "pipeline/version.h"
#include "platform/fs_path.h"
#include "storage/file_utils.h"
#include "storage/ini_store.h"
#include "storage/paths.h"
#include "storage/program_paths.h"
#include "storage/settings_keys.h"

namespace kirvo {

Launcher::Launcher(AppState& state, Prompter& prompter, LauncherPorts ports)
    : state_(state), prompter_(prompter), ports_(std::move(ports)) {}

std::string Launcher::text(int id) const { return LoadResString(id, state_.LanguageOffset); }

WindowHandle Launcher::owner() const { return ports_.view.windowHandle(); }

std::string Launcher::currentConfigurationFile() const { return ConfigurationPath(true, state_.SettingsFile); }

std::string Launcher::plainTitle() const { return std::string(kProgramTitle) + " v" + VersionString(); }

bool Launcher::titleMarksFailure() const {
    return watchOn_ && !state_.TargetFile.empty() && lastCompile_ &&
           (lastCompile_->verdict == CompileVerdict::Error || lastCompile_->verdict == CompileVerdict::EmptyOutput);
}

void Launcher::setTitleForTarget() {
    titleMarked_ = titleMarksFailure();
    const std::string mark = titleMarked_ ? text(strings::kTitleFailedMark) : std::string();
    ports_.view.setTitle(state_.TargetFile.empty() ? plainTitle()
                                                    : mark + FileName(state_.TargetFile) + " - " + plainTitle());
}

void Launcher::Form_Load() {
    const std::string& settingsFile = state_.SettingsFile;
    // Creation reads many keys of the settings file: each section once, up
    // to the start of programs, which may show messages.
    std::optional<IniReadScope> creation(std::in_place);
    Compiling_ = false;
    // No command has a target yet.
    ViewChange_OnOffButton(false);
    ViewChange_Compile(false);
    ViewChange_Play(false);
    ViewChange_LogView(false);

    ChangeTimerIntarval(readNumber(settings::TimerInterval, settingsFile));
    std::error_code ignored;  // a file named cfg stays; the lists then find nothing
    std::filesystem::create_directories(platform::toFsPath(ConfigurationFolder()), ignored);
    ports_.view.setTitle(plainTitle());
    ports_.view.placeWindow({readNumber(settings::LauncherLeft, settingsFile),
                             readNumber(settings::LauncherTop, settingsFile),
                             readSize(settings::LauncherWidth, settingsFile),
                             readSize(settings::LauncherHeight, settingsFile)});
    HistoryLoad();
    // The menus are built below, in the language already.
    showCaptions();
    ViewChange_IconSize(readNumber(settings::IconSize, settingsFile));
    ViewChange_DefinedScript();
    ViewChange_Player();
    ports_.view.setTopMost(readFlag(settings::AlwaysTop, settingsFile));
    AddExternalProgram();
    Mode_ = launcherPositionFrom(readNumber(settings::LauncherMode, settingsFile));
    creation.reset();
    ExternalProgramStartUp();
    ChangeLauncherPos();
}

void Launcher::Start(const std::string& file) {
    if (!file.empty()) {
        SetFile(LongPathName(file));
    } else if (readFlag(settings::AutoSetFile, state_.SettingsFile)) {
        // A copy: SetFile rewrites the history.
        const std::string recent = History_.empty() ? std::string() : History_.front();
        if (blnFileExists(recent)) SetFile(recent);
    } else {
        SetWatchFile("");
    }
    ports_.view.showWindow(WindowShow::Normal);
}

bool Launcher::QueryUnload() {
    if (!Compiling_) return Form_Unload();
    if (!closeAfterCompile_ &&
        prompter_.MsgBoxCheck(owner(), text(strings::kStopAndCloseQuestion), kButtonsQuestionYesNo) == kAnswerYes) {
        closeAfterCompile_ = true;
        stopCompile();
    }
    return false;
}

bool Launcher::Form_Unload() {
    if (Compiling_) return false;
    if (state_.Terminating) return true;
    state_.Terminating = true;
    watchOn_ = false;
    publishTimer();
    if (state_.InTray) DeleteIcon();
    writePlacement();
    if (readFlag(settings::AutoShutDown, state_.SettingsFile)) terminateStartedPrograms();
    if (ports_.endOfRun) ports_.endOfRun();
    return true;
}

void Launcher::writePlacement() {
    const IniWrite mode = iniWrite(settings::LauncherMode, static_cast<std::int32_t>(Mode_));
    const WindowPlacement placement = ports_.view.placement();
    // A minimised or maximised window keeps the stored placement; the
    // position of the combo box is the user's choice in any state.
    if (!placement.normal) {
        WriteIniStrings({mode}, state_.SettingsFile);
        return;
    }
    const auto measure = [](const IntKey& key, float twips) {
        return IniWrite{std::string(key.section), std::string(key.key), singlePrecisionText(twips)};
    };
    WriteIniStrings({measure(settings::LauncherTop, placement.top), measure(settings::LauncherLeft, placement.left),
                     measure(settings::LauncherWidth, placement.width),
                     measure(settings::LauncherHeight, placement.height), mode},
                    state_.SettingsFile);
}

void Launcher::terminateStartedPrograms() {
    // Failures are of no use at exit: a program that has ended is left alone.
    for (ProgramRecord& record : state_.StartedPrograms) {
        TerminateProgram(record.ProcessHandle);
        record.ProcessHandle = 0;
    }
}

void Launcher::ViewChange_IconSize(std::int32_t size) {
    ports_.view.setIconSize(iconSizeFrom(size));
    // Reloading the images resets button 3's; its state comes back with it.
    ViewChange_OnOff(watchOn_);
}

}  // namespace kirvo
