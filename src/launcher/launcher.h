#pragma once

// The launcher window's state and rules, without a toolkit: the target file
// and its history, the file filter's choice of configuration, watch mode,
// the status bar and the enabled commands, creation and closing. The window
// reaches the user only through LauncherView.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "launcher/launcher_view.h"
#include "launcher/status_notes.h"
#include "launcher/watch_clock.h"
#include "pipeline/compile_run.h"
#include "pipeline/compile_stop.h"
#include "pipeline/play.h"
#include "pipeline/process_runner.h"
#include "pipeline/prompter.h"
#include "storage/app_state.h"
#include "storage/section_memo.h"
#include "view/common_dialog.h"

namespace kirvo {

inline constexpr std::size_t kHistoryEntries = 31;
// How long the target may be missing before watch mode lets it go: editors
// that save by delete and create leave it missing for a moment.
inline constexpr std::int64_t kMissingTargetGraceMs = 1000;
// The watch timer's slowest pace while the system reports every save of the
// target at once: the timer is then only a safety net, and an idle launcher
// wakes up less often.
inline constexpr std::int32_t kReportedSavesTimerMs = 1000;
// Editors and tools that save in bursts (write, rewrite, touch) make many
// changes within a few ms: after a compile, a change is compiled only once
// the target has been quiet this long, so a burst costs two compiles and the
// last save is always among them.
inline constexpr std::int64_t kSaveSettleMs = 30;
// How often the timer looks while a change waits for the target to settle.
inline constexpr std::int32_t kSettleLookMs = 10;

struct LauncherPorts {
    LauncherView& view;
    WatchClock& clock;
    FileDialogRunner& fileDialog;
    EventPump pump;                // runs during a compile's wait
    std::function<void()> endOfRun;  // closes the other windows once the launcher has unloaded
    PlayerProcesses* players = nullptr;  // what plays start and stop; nullptr: the machine's
};

class Launcher : public CompileHooks {
public:
    Launcher(AppState& state, Prompter& prompter, LauncherPorts ports);

    // Creation, before the window is shown; Compiling is false afterwards.
    void Form_Load();
    // The first target file ("" for none), then the window is shown.
    void Start(const std::string& file);
    // False, with nothing changed, while a compile runs; else the window's
    // unload: placement, started programs, then endOfRun.
    bool Form_Unload();
    // The user closes the window. While a compile runs the user is asked
    // whether to stop it; then the window closes once the compile has ended.
    // True when the window may close now (it has unloaded).
    bool QueryUnload();

    // Refreshes.
    void ViewUpdate() override;
    void ViewUpdate_Configure();
    void ViewUpdate_Player();
    void ViewChange_Player();
    void ViewChange_DefinedScript();
    // A menu or the selector listing the configurations is about to show:
    // the cfg folder is read again.
    void configurationMenusOpening();
    void ViewChange_StatusBar(int panel, const std::string& text, const std::string& file);
    void ViewChange_OnOffButton(bool enabled);
    void ViewChange_Compile(bool enabled);
    void ViewChange_LogView(bool enabled) override;
    void ViewChange_Play(bool enabled);
    void ViewChange_IconSize(std::int32_t size);
    void ChangeLauncherPos();
    void CMD_NextLauncherPos();
    // Every fixed caption and tooltip in the current language.
    void ChangeLangKirvo();

    // The window's size or state changed: the layout, and the tray when
    // minimised with TaskTray.
    void Form_Resize(WindowSizeState sizeState);
    void AddIcon();
    void DeleteIcon();
    void RefreshIcon();
    void CMD_OutIconFromTaskTray();

    // The launcher items.
    void AddExternalProgram();
    void ExternalProgramStartUp();
    void CMD_RunLauncherItem(int combo);
    // The started programs that have ended are reaped and forgotten (a player
    // that has ended shows so); one that
    // failed soon after its start is reported in the status bar.
    void reapStartedPrograms();

    // The target file.
    void SetFile(const std::string& path);
    void SetWatchFile(const std::string& path);
    void WatchFileOptionChk();
    bool blnSetFileInfo(const std::string& path);
    std::int32_t blnAutoChangeConfigBystrGetExtension(const std::string& path);
    // A drop: the first path of the list is offered to SetFile.
    void dropFiles(const std::vector<std::string>& paths);
    // Another start of the program asked this one to come forward: out of
    // the tray, and with the file it was started with (nullopt for none;
    // unusable when it could not be read as a path) as the target, through
    // the same rules as a drop. A file that cannot be the target is said in
    // the status bar.
    void anotherStart(const std::optional<std::string>& file, bool unusable);
    void CMD_ShowFileDialog();
    std::string strGetFilter() const;

    // The history and its menus.
    void HistoryLoad();
    void HistoryUpdate();
    void HistoryClear();
    void mnuHistory_Click(int index);            // popup: 0 to 30 entries, 33 clear
    void historyToolbarItem_Click(int item);     // drop-down: 1 to 31 entries, 33 clear
    void mnuScript_Click(int index);             // popup: configuration index + 1
    void scriptToolbarItem_Click(int item);      // drop-down: configuration item, from 1
    void mnuPlayer_Click(int index);             // popup: 0 the associated program, k player k
    void playerToolbarItem_Click(int item);      // drop-down: 1 the associated program, k player k - 1

    // Watch mode.
    void tmrTimer1_Timer();
    // The folder watcher saw the target written and closed, or renamed into
    // place: the timer's rules run at once.
    void fileChangeSeen();
    // Whether the folder watcher reports every save of the target now; while
    // it does, the timer looks at most once every kReportedSavesTimerMs.
    void savesReported(bool everySave);
    void ViewChange_OnOff(bool on);
    // The folder watcher saw a change on the way to the waiting target:
    // when a regular file is there again it becomes the target and, watch
    // mode on again, is compiled.
    void waitingTargetChanged();
    // The path the folder watcher watches for the waiting target ("" while
    // none waits): see waitingWatchPath.
    std::string waitingWatchPath() const;
    const std::string& waitingTarget() const { return waitingTarget_; }
    void CMD_WatchOnOff();
    void ClearWatchFile();
    void ChangeTimerIntarval(std::int32_t intervalMs);

    // Commands of the keys, buttons and popup items: every key and click the
    // window takes runs one through here, by the command table.
    void run(LauncherCommand command);
    void CMD_DoCompile();
    // Toolbar button 4 and popup item 7: compiles, or stops the compile
    // that runs.
    void compileCommand_Click();
    // Ends the running compile's script with all it started.
    void stopCompile();
    // F6: plays from the start (the player that plays is ended first, unless
    // PlayerExclusive is off).
    void CMD_DoPlay();
    // Toolbar button 5 and popup item 8 (so the tray's menu too): plays, or
    // stops the player that plays.
    void playCommand_Click();
    // Ends the player the last play started, with all it started.
    void stopPlaying();
    // The compile's verdict in the log window; it takes the focus unless
    // watch mode compiled.
    void ShowResult(int code) override;
    // The Log command: the log alone, in front.
    void CMD_ShowLog();
    // The help file beside the program, opened by its associated program;
    // the About window when there is none.
    void CMD_ShowHelp();
    // The configuration window at a page: 0 as last shown, 1 to 5 a page.
    void CMD_ShowConfig(int tab);
    void CMD_ShowPopUp();
    void CMD_ShowAbout();
    // Closes the window as its close box would.
    void CMD_Close();
    // Button 6's drop-down: the target's log file goes, without a question.
    void deleteLogFile();
    void minimizeWindow();

    // The compile run's other window hooks.
    void showStatus(const std::string& text) override;
    void hideLogWindow() override;
    void refreshLogWindow() override;
    void compileRunning(bool running) override;
    void compileJudged(std::int32_t code, std::optional<int> errors) override;

    bool compiling() const { return Compiling_; }
    bool watchOn() const { return watchOn_; }
    const std::vector<std::string>& history() const { return History_; }
    const std::vector<std::string>& configNames() const { return ConfigNames_; }
    const std::vector<ProgramRecord>& launcherItems() const { return LauncherItems_; }
    LauncherPosition position() const { return Mode_; }
    std::string plainTitle() const;

private:
    std::string text(int id) const;
    WindowHandle owner() const;
    std::string currentConfigurationFile() const;
    void setTitleForTarget();
    // The title marks a failed last compile while watch mode is on.
    bool titleMarksFailure() const;
    void compileTarget();
    // A command's button and item texts: the active ones stop what it runs.
    void showCommandState(LauncherCommand command, bool active);
    // The Play command and status panel 1 as the player the last play
    // started is running or not.
    void showPlaying();
    // The fixed captions, and the state-dependent ones shown again over them.
    void showCaptions();
    // A failed compile while the window is minimised or in the tray.
    void notifyUnseenFailure(int code);
    void layOut();
    void startEditor();
    // Status panel 1 says that program could not be started.
    void reportNotStarted(const std::string& program);
    void publishTimer();
    bool timerRunning() const;
    // One pass of the timer's rules; true when it compiled.
    bool watchStep();
    // A change of the target was noticed now, with this stamp.
    void noteChange(std::int64_t stamp);
    void rebuildHistoryMenus();
    // The history's slots stored in one rewrite (none when the file holds
    // them); an entry the settings file's code page cannot hold is dropped.
    void storeHistory();
    // A write refused for a character the file's code page lacks is told.
    void tellRefusedWrite(const std::string& file, const FileResult& result);
    void writePlacement();
    void terminateStartedPrograms();

    AppState& state_;
    Prompter& prompter_;
    LauncherPorts ports_;

    bool Compiling_ = false;
    std::optional<std::int64_t> StampTime_;
    LauncherPosition Mode_ = LauncherPosition::InToolbar;
    std::vector<std::string> History_;
    std::vector<std::string> historyRefusalsTold_;  // told once each per run
    std::vector<std::string> ConfigNames_;
    std::vector<ProgramRecord> LauncherItems_;
    SectionMemo<std::vector<ProgramRecord>> launcherItemTexts_;  // as stored, for AddExternalProgram
    CompileStop stop_;
    bool closeAfterCompile_ = false;
    // The player as last shown (0: none): while there is one, the Play
    // command stops it and panel 1 says what it plays.
    ProcessId playerShown_ = 0;

    // Watch mode on (the timer's enabled flag), and the timer paused while
    // its own compile runs.
    bool watchOn_ = false;
    bool pausedForCompile_ = false;
    std::int32_t interval_ = 0;
    bool savesReported_ = false;
    // The timer as last given to the view: it is told only of a change.
    struct TimerShown {
        bool running = false;
        std::int32_t intervalMs = 0;
        friend bool operator==(const TimerShown&, const TimerShown&) = default;
    };
    std::optional<TimerShown> publishedTimer_;
    // When the tick first found the target missing.
    std::optional<std::int64_t> missingSince_;
    bool changeSeenDuringCompile_ = false;
    // Panel 1 as last set, and whether it says that watch mode cannot
    // compile (on, at an interval of 0).
    std::string panelOneText_;
    bool panelOneWarns_ = false;
    void showPanelOne();
    // What panel 1 (and the tray's tooltip) carries after its text: the
    // waiting target, else the last compile's verdict.
    std::string panelNote() const;
    // When the last compile began (its duration's start), and how it ended;
    // nullopt while one runs and until a run is judged for this target.
    std::int64_t compileStartedMs_ = 0;
    std::optional<CompileEnd> lastCompile_;
    bool titleMarked_ = false;
    // The target watch mode let go when it went missing, kept for the rest of
    // the session until it comes back, F2 or another target ends the wait.
    std::string waitingTarget_;
    void lookForWaitingTarget();
    void endWait();
    // The last change noticed (its stamp and when), and whether a change
    // waits for the target to be quiet before it is compiled.
    std::optional<std::int64_t> noticedStamp_;
    std::optional<std::int64_t> noticedAtMs_;
    bool settling_ = false;
    // True while watch mode's own compile runs.
    bool watchCompiling_ = false;
};

}  // namespace kirvo
