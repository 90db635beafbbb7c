// Watch mode: the timer compiles the target whenever its time stamp changes.
#include <algorithm>
#include <utility>

#include "launcher/launcher.h"
#include "launcher/launcher_settings.h"
#include "pipeline/string_ids.h"
#include "launcher/waiting_target.h"
#include "pipeline/string_table.h"
#include "storage/file_utils.h"
#include "storage/paths.h"

namespace kirvo {
namespace {

constexpr int kImageWatchOn = 4;
constexpr int kImageWatchOff = 5;

}  // namespace

// A waiting target keeps the timer going too, as the safety net of the
// folder watcher's reports.
bool Launcher::timerRunning() const {
    return (watchOn_ || !waitingTarget_.empty()) && !pausedForCompile_ && interval_ > 0;
}

void Launcher::publishTimer() {
    // Watch mode on at an interval of 0 compiles nothing: the status bar says so.
    if ((watchOn_ && interval_ == 0) != panelOneWarns_) showPanelOne();
    std::int32_t pace = savesReported_ && interval_ > 0 ? std::max(interval_, kReportedSavesTimerMs) : interval_;
    if (settling_ && interval_ > 0) pace = std::min(interval_, kSettleLookMs);
    if (!watchOn_ && !waitingTarget_.empty() && interval_ > 0) pace = std::max(interval_, kReportedSavesTimerMs);
    const TimerShown timer{timerRunning(), pace};
    if (publishedTimer_ == timer) return;
    publishedTimer_ = timer;
    ports_.view.setTimer(timer.running, timer.intervalMs);
}

void Launcher::showPanelOne() {
    panelOneWarns_ = watchOn_ && interval_ == 0;
    ports_.view.setStatusPanel(
        1, panelOneText(panelOneText_, panelNote(), panelOneWarns_ ? text(strings::kWatchNeedsInterval) : std::string()), true);
}

std::string Launcher::panelNote() const {
    if (!waitingTarget_.empty()) return waitingTargetText(FileName(waitingTarget_), state_.LanguageOffset);
    if (lastCompile_) return compileVerdictText(*lastCompile_, state_.LanguageOffset);
    return "";
}

void Launcher::ChangeTimerIntarval(std::int32_t intervalMs) {
    interval_ = timerIntervalFrom(intervalMs);
    publishTimer();
}

void Launcher::ViewChange_OnOff(bool on) {
    std::string name = "(No focus)";
    if (!state_.TargetFile.empty()) name = blnFileExists(state_.TargetFile) ? FileName(state_.TargetFile) : "";
    const std::string state = on ? "ON" : "OFF";
    ports_.view.showWatchIndicator(
        {on, on ? kImageWatchOn : kImageWatchOff, text(strings::kWatchMode) + "=" + state, name + " [" + state + "]"});
    watchOn_ = on;
    if (!on) settling_ = false;
    if (titleMarksFailure() != titleMarked_) setTitleForTarget();
    publishTimer();
    // The tray's tooltip tells the watch state too.
    RefreshIcon();
}

void Launcher::CMD_WatchOnOff() {
    // The stamp is read again: changes made while watch mode was off compile nothing.
    SetWatchFile(state_.TargetFile);
    ViewChange_OnOff(!watchOn_);
}

void Launcher::ClearWatchFile() {
    watchOn_ = false;
    publishTimer();
    state_.TargetFile.clear();
    missingSince_.reset();
    setTitleForTarget();
    ViewChange_OnOff(false);
    ViewUpdate();
}

void Launcher::tmrTimer1_Timer() {
    // A compile started elsewhere is running: the next tick after it decides,
    // so the stamp of a save made meanwhile is not taken as seen.
    if (!timerRunning() || Compiling_) return;
    if (!waitingTarget_.empty()) {
        lookForWaitingTarget();
        return;
    }
    while (watchStep() && std::exchange(changeSeenDuringCompile_, false) && timerRunning()) {
    }
}

bool Launcher::watchStep() {
    const std::string target = state_.TargetFile;
    const std::optional<std::int64_t> stamp = ports_.clock.fileStamp(target);
    if (!stamp) {
        // Editors that save by delete and create leave the file missing for a
        // moment: only a file still missing after the grace time is let go.
        const std::int64_t now = ports_.clock.nowMs();
        if (!target.empty() && !missingSince_) missingSince_ = now;
        if (target.empty() || now - *missingSince_ >= kMissingTargetGraceMs) {
            // Kept for the session: a folder renamed back or a checkout that
            // restores the file makes it the target again.
            waitingTarget_ = target;
            ClearWatchFile();
            showPanelOne();
        }
        return false;
    }
    missingSince_.reset();
    if (stamp == StampTime_) {
        if (std::exchange(settling_, false)) publishTimer();
        return false;
    }
    if (stamp != noticedStamp_) noteChange(*stamp);
    if (settling_) {
        if (ports_.clock.nowMs() - *noticedAtMs_ < kSaveSettleMs) return false;
        settling_ = false;
    }

    pausedForCompile_ = true;
    publishTimer();
    changeSeenDuringCompile_ = false;
    watchCompiling_ = true;
    compileTarget();
    watchCompiling_ = false;
    pausedForCompile_ = false;
    // The stamp read before the run: a save made during it is seen next. A
    // target changed meanwhile has its own stamp already.
    if (state_.TargetFile == target) StampTime_ = stamp;
    publishTimer();
    return true;
}

void Launcher::waitingTargetChanged() { lookForWaitingTarget(); }

std::string Launcher::waitingWatchPath() const {
    if (waitingTarget_.empty()) return "";
    return kirvo::waitingWatchPath(waitingTarget_, [](const std::string& folder) { return blnIsDirectory(folder); });
}

void Launcher::lookForWaitingTarget() {
    // A compile's wait lets events in; the next report or tick looks again.
    if (waitingTarget_.empty() || Compiling_) return;
    const std::string file = waitingTarget_;
    if (!ports_.clock.fileStamp(file) || !isRegularFile(file)) return;
    SetWatchFile(file);
    if (state_.TargetFile != file) return;
    // What came back is new to watch mode: compiled at once.
    StampTime_.reset();
    ViewChange_OnOff(true);
    tmrTimer1_Timer();
}

void Launcher::endWait() {
    if (waitingTarget_.empty()) return;
    waitingTarget_.clear();
    publishTimer();
    showPanelOne();
    RefreshIcon();
}

void Launcher::savesReported(bool everySave) {
    savesReported_ = everySave;
    publishTimer();
}

void Launcher::noteChange(std::int64_t stamp) {
    const std::int64_t now = ports_.clock.nowMs();
    // The first change after a quiet spell compiles at once; one close behind
    // another waits until the target is quiet.
    if (noticedAtMs_ && now - *noticedAtMs_ < kSaveSettleMs) settling_ = true;
    noticedStamp_ = stamp;
    noticedAtMs_ = now;
    publishTimer();
}

void Launcher::fileChangeSeen() {
    // A report of the target gone (the first half of a save by delete and
    // create) is no change to settle after.
    if (timerRunning() || Compiling_) {
        if (const auto stamp = ports_.clock.fileStamp(state_.TargetFile)) noteChange(*stamp);
    }
    if (Compiling_) {
        changeSeenDuringCompile_ = true;
        return;
    }
    tmrTimer1_Timer();
}

}  // namespace kirvo
