// Watch mode as tables: the clock's stamps stand for saves, the timer's ticks
// are called directly, and each compile is a real run that appends a line
// to songs/compiles.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "launcher/launcher_fixture.h"
#include "pipeline/string_table.h"
#include "storage/file_utils.h"

namespace kirvo {
namespace {

// Uses the real clock on real files, unlike the watch tests below, which set the stamps by hand. A
// folder gives no stamp, just like a path that does not exist.
TEST(SystemWatchClock, StampsFilesOnlyAtTheFileSystemsResolution) {
    test::TempProgramFolder temp;
    const std::string file = temp.writeFile("song.mml", "a");
    SystemWatchClock clock;
    EXPECT_EQ(clock.fileStamp(file), FileModificationTime(file));
    EXPECT_TRUE(clock.fileStamp(file).has_value());
    EXPECT_EQ(clock.fileStamp(temp.folder()), std::nullopt);
    EXPECT_EQ(clock.fileStamp(temp.folder() + "missing.mml"), std::nullopt);
}

#ifndef _WIN32
using test::Config;

// The words the tables below are written in. A save only moves the target's stamp; whether a
// compile follows depends on a tick, a report or F5 afterwards, and run() carries each step out.
enum class Do {
    Save,            // the target gets a new, later stamp
    SaveOlder,       // an older copy is restored
    Delete,          // the file is gone
    ReportedDelete,  // the file is gone, and the folder watcher reports it
    Create,          // a file is there again, with a new stamp
    Tick,            // the watch timer fires
    NextTick,        // the watch timer fires once more, one period later
    ChangeSeen,      // the folder watcher reports a save
    Wait,            // the clock moves on by value ms
    WatchOnOff,      // F3
    Compile,         // F5
    SaveInCompile,   // the next compile sees a save while it runs
    ReportInCompile, // ... and the folder watcher reports it then
    ReportedSave,    // value ms later, a save that the folder watcher reports
    BurstInCompile,  // the next compile sees value reported saves, 2 ms apart
    Compiled,        // value compiles so far
};

// The meaning of value depends on the action: milliseconds for Wait and ReportedSave, a number of
// saves or compiles for BurstInCompile and Compiled. The other actions ignore it.
struct Step {
    Do action;
    std::int64_t value = 0;
};

// What must hold after the last step. The defaults describe a target that is kept and still
// watched, so {1} says just one compile.
struct Outcome {
    int compiles;
    bool targetKept = true;
    bool watch = true;
};

// Runs the launcher on a clock set by hand while the compiles themselves are real shell runs. The
// number of lines in songs/compiles is the evidence that a compile took place.
class LauncherWatch : public test::LauncherTest {
protected:
    LauncherWatch() {
        Config config;
        // With songs/slow the run lasts long enough for its wait to let
        // events in.
        config.lines = {"echo compiled >> \"$filepath$compiles\"", "if [ -e \"$filepath$slow\" ]; then sleep 0.15; fi"};
        useConfig("mml", config);
        // Gives the target a known stamp from the start, in place of the file system's own.
        clock_.stamps[song_] = stamp_;
    }

    // The script looks for this file in every run, so the effect lasts until a test removes it.
    void slowCompiles() const { temp_.writeFile("songs/slow", ""); }

    // Counts the lines the script appended. When the file is missing the count is 0, which the
    // cases that expect no compile rely on.
    int compiles() const {
        std::istringstream lines(test::TempProgramFolder::readFile(temp_.path("songs/compiles")));
        int count = 0;
        for (std::string line; std::getline(lines, line);) ++count;
        return count;
    }

    // Works on the current launcher, so a test has to create one before its first step. Steps that
    // are made of others call this method again.
    void run(const Step& step) {
        Launcher& launcher = *launcher_;
        switch (step.action) {
        case Do::Save:
            // Raises stamp_ itself, so each save is newer than every save before it, also across
            // the cases of a table.
            clock_.stamps[song_] = stamp_ += 1;  // one nanosecond later
            break;
        case Do::SaveOlder:
            // Leaves stamp_ as it is and sets the target one second behind it. The stamp differs
            // from the one last seen although it is earlier, and the save after this one is still
            // the newest.
            clock_.stamps[song_] = stamp_ - 1'000'000'000;
            break;
        case Do::Delete:
            std::filesystem::remove(song_);
            // The entry has to go with the file. A path without an entry gets the file system's
            // stamp, and a leftover one would make the deleted file look present.
            clock_.stamps.erase(song_);
            break;
        case Do::ReportedDelete:
            run({Do::Delete});
            launcher.fileChangeSeen();
            break;
        case Do::Create:
            song("song.mml");
            clock_.stamps[song_] = stamp_ += 1;
            break;
        case Do::Tick:
            launcher.tmrTimer1_Timer();
            break;
        case Do::NextTick:
            // Uses the interval the view was last given, so a period here is the short one while a
            // change waits for quiet and the normal one otherwise.
            clock_.now += view_.timerInterval;
            launcher.tmrTimer1_Timer();
            break;
        case Do::ChangeSeen:
            launcher.fileChangeSeen();
            break;
        case Do::Wait:
            clock_.now += step.value;
            break;
        case Do::WatchOnOff:
            launcher.CMD_WatchOnOff();
            break;
        case Do::Compile:
            launcher.CMD_DoCompile();
            break;
        case Do::SaveInCompile:
        case Do::ReportInCompile:
            // Called while the compile waits, so the save falls in the middle of a run. The lambda
            // refers to the current launcher and must be dropped before that launcher is
            // destroyed.
            pump_ = [this, &launcher, report = step.action == Do::ReportInCompile] {
                // The flag is taken back as it is read: the save happens in the first call only,
                // and the later calls just let the timer fire.
                if (std::exchange(savePending_, false)) {
                    clock_.stamps[song_] = stamp_ += 1;
                    if (report) launcher.fileChangeSeen();
                }
                // The timer may fire while any compile waits.
                launcher.tmrTimer1_Timer();
            };
            savePending_ = true;
            slowCompiles();
            break;
        case Do::ReportedSave:
            // Time moves before the save and its report, so the launcher sees the report at the
            // moment the save was made.
            clock_.now += step.value;
            clock_.stamps[song_] = stamp_ += 1;
            launcher.fileChangeSeen();
            break;
        case Do::BurstInCompile:
            // The counter lives in the lambda and runs down to 0 in the first call. Later calls,
            // also those of a second compile, add no more saves.
            pump_ = [this, &launcher, left = step.value]() mutable {
                for (; left > 0; --left) run({Do::ReportedSave, 2});
            };
            slowCompiles();
            break;
        case Do::Compiled:
            // Checks the count in the middle of a table row, which tells a compile that came at
            // once from one that came late.
            EXPECT_EQ(compiles(), step.value);
            break;
        }
    }

    // The newest stamp handed out, in nanoseconds. It is never set back between cases, so a stamp
    // is not used twice.
    std::int64_t stamp_ = 1'700'000'000'000'000'000;
    // Armed by a step and cleared by the first pump call of the next compile.
    bool savePending_ = false;
    // Milliseconds the next pump call adds to the clock, which gives a compile a known length.
    std::int64_t pumpAdvance_ = 0;
};

TEST_F(LauncherWatch, CompilesOnEveryChangeOfTheStampAndOnlyThen) {
    struct Case {
        std::string what;
        std::vector<Step> steps;
        Outcome outcome;
    };
    // A compile follows a stamp that differs, not one that is later: the older copy compiles once
    // and then stays quiet. The time a target may be missing counts from the tick that first
    // misses it. So 5000 ms before that tick do not matter, 999 ms after it the target is still
    // kept, and at 1000 ms it is let go and waited for.
    const Case cases[] = {
        {"no save, no compile", {{Do::Tick}, {Do::Tick}}, {0}},
        {"two saves within one interval", {{Do::Save}, {Do::Save}, {Do::Tick}, {Do::Tick}}, {1}},
        {"a save one nanosecond later", {{Do::Save}, {Do::Tick}, {Do::Save}, {Do::NextTick}}, {2}},
        {"an older copy restored", {{Do::SaveOlder}, {Do::Tick}, {Do::Tick}}, {1}},
        {"a save during the compile is compiled next",
         {{Do::Save}, {Do::SaveInCompile}, {Do::Tick}, {Do::NextTick}, {Do::NextTick}},
         {2}},
        {"a reported save during the compile is compiled once the target is quiet",
         {{Do::Save}, {Do::ReportInCompile}, {Do::Tick}, {Do::NextTick}, {Do::NextTick}, {Do::NextTick}},
         {2}},
        {"a reported save compiles at once", {{Do::Save}, {Do::ChangeSeen}, {Do::ChangeSeen}}, {1}},
        {"a save during F5 is not taken as seen",
         {{Do::SaveInCompile}, {Do::Compile}, {Do::NextTick}, {Do::NextTick}},
         {2}},
        {"a save reported during F5 is compiled right after it", {{Do::ReportInCompile}, {Do::Compile}}, {2}},
        {"missing for a moment: kept",
         {{Do::Delete}, {Do::Tick}, {Do::Wait, 999}, {Do::Tick}, {Do::Create}, {Do::Tick}, {Do::Wait, 5000},
          {Do::Tick}},
         {1}},
        {"delete and create within one interval", {{Do::Delete}, {Do::Create}, {Do::Tick}}, {1}},
        {"gone beyond the grace time: waited for, and compiled when back",
         {{Do::Delete}, {Do::Tick}, {Do::Wait, 1000}, {Do::Tick}, {Do::Create}, {Do::Tick}},
         {1}},
        {"gone at the first tick, grace counted from there",
         {{Do::Delete}, {Do::Wait, 5000}, {Do::Tick}, {Do::Wait, 999}, {Do::Tick}},
         {0, true, true}},
        {"saves while watch mode was off", {{Do::WatchOnOff}, {Do::Save}, {Do::WatchOnOff}, {Do::Tick}}, {0}},
        {"F3 twice", {{Do::WatchOnOff}, {Do::WatchOnOff}, {Do::Tick}}, {0}},
        {"watch mode off", {{Do::WatchOnOff}, {Do::Save}, {Do::Tick}, {Do::ChangeSeen}}, {0, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        song("song.mml");
        std::filesystem::remove(temp_.path("songs/compiles"));
        std::filesystem::remove(temp_.path("songs/slow"));
        // The new stamp is in place before SetFile, which takes it as already seen. A first tick
        // without a save therefore compiles nothing.
        clock_.stamps[song_] = stamp_ += 1000;
        // The pump of the last row still refers to the launcher that is destroyed on the next
        // line.
        pump_ = nullptr;
        launcher_.reset();
        Launcher& launcher = loaded();
        launcher.SetFile(song_);
        launcher.CMD_WatchOnOff();
        // Without a running timer the rows that expect 0 compiles would prove nothing.
        ASSERT_TRUE(view_.timerRunning);

        for (const Step& step : c.steps) run(step);
        EXPECT_EQ(compiles(), c.outcome.compiles);
        EXPECT_EQ(state_.TargetFile, c.outcome.targetKept ? song_ : "");
        EXPECT_EQ(launcher.watchOn(), c.outcome.watch);
        EXPECT_EQ(view_.timerRunning, c.outcome.watch);
        EXPECT_FALSE(launcher.compiling());
        EXPECT_TRUE(prompter_.shown.empty());
    }
}

TEST_F(LauncherWatch, ATargetThatBecameAFifoOrADeviceIsNeverCompiled) {
    struct Case {
        const char* what;
        std::function<void()> replace;
    };
    // Either replacement still has a name in the folder, so a check for mere existence would let
    // it through to the script.
    const Case cases[] = {
        {"a FIFO (the script would block for ever)", [&] { ASSERT_EQ(::mkfifo(song_.c_str(), 0600), 0); }},
        {"a link to a device (endless data)", [&] { std::filesystem::create_symlink("/dev/zero", song_); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        song("song.mml");
        std::filesystem::remove(temp_.path("songs/compiles"));
        launcher_.reset();
        Launcher& launcher = loaded();
        launcher.SetFile(song_);
        launcher.CMD_WatchOnOff();
        // The name has to be free first, since neither mkfifo nor create_symlink replaces an
        // existing file.
        std::filesystem::remove(song_);
        c.replace();
        // Gives the target a changed stamp, so that the timer has a reason to compile and only the
        // kind of file holds it back.
        run({Do::Save});
        run({Do::Tick});
        EXPECT_EQ(view_.panels[1].first, text(524));
        launcher.CMD_DoCompile();  // F5 alike
        EXPECT_EQ(compiles(), 0);
        EXPECT_TRUE(prompter_.shown.empty());
        // A target of the wrong kind is not a missing one: it stays the target and watch mode
        // stays on, ready for a real file to return.
        EXPECT_EQ(state_.TargetFile, song_);
        EXPECT_TRUE(launcher.watchOn());
        // A song again: compiled at the next save, once the target is quiet
        // (it changed just before).
        std::filesystem::remove(song_);
        // Written only after the FIFO or link is removed. It also leaves a regular file for the
        // next round, which writes to the same path at its start.
        song("song.mml");
        run({Do::Save});
        run({Do::Tick});
        run({Do::Wait, kSaveSettleMs});
        // The tick before only noticed the change and began the wait. This one comes after
        // kSaveSettleMs without another save, and so it compiles.
        run({Do::Tick});
        EXPECT_EQ(compiles(), 1);
    }
}


TEST_F(LauncherWatch, ABurstOfSavesCompilesTheFirstAtOnceAndTheLastOnceTheTargetIsQuiet) {
    struct Case {
        std::string what;
        std::vector<Step> steps;
        int compiles;
    };
    std::vector<Step> burst;  // 20 saves within 50 ms after the first one compiled
    // With the save that starts burstCase these make 20: the first compiles at once and the other
    // 19 follow within 38 ms.
    for (int i = 0; i < 19; ++i) burst.push_back({Do::ReportedSave, 2});
    std::vector<Step> burstCase = {{Do::ReportedSave, 1000}, {Do::Compiled, 1}};
    burstCase.insert(burstCase.end(), burst.begin(), burst.end());
    // The wait counts from the last save. One millisecond before kSaveSettleMs is over a tick
    // still finds 1 compile, the next period brings the second, and the ticks after it add none.
    burstCase.insert(burstCase.end(), {{Do::Compiled, 1}, {Do::Wait, kSaveSettleMs - 1}, {Do::Tick}, {Do::Compiled, 1},
                                       {Do::NextTick}, {Do::Compiled, 2}, {Do::NextTick}, {Do::Wait, 1000}, {Do::Tick}});
    // A save compiles at once when things were quiet for kSaveSettleMs before it; otherwise it
    // waits, and each further save starts the wait again. Saves 20 ms apart therefore give one
    // compile in all after the first. A save made by deleting and creating the file is one change,
    // not a burst, and is not delayed.
    const Case cases[] = {
        {"a single save compiles at once", {{Do::ReportedSave, 1000}, {Do::Compiled, 1}}, 1},
        {"20 saves within 50 ms", burstCase, 2},
        {"saves while the first compile runs",
         {{Do::BurstInCompile, 19}, {Do::ReportedSave, 1000}, {Do::Compiled, 1}, {Do::NextTick}, {Do::NextTick},
          {Do::Compiled, 1}, {Do::NextTick}, {Do::NextTick}, {Do::Wait, 1000}, {Do::Tick}},
         2},
        {"a save after a quiet spell compiles at once",
         {{Do::ReportedSave, 1000}, {Do::ReportedSave, kSaveSettleMs}, {Do::Compiled, 2}},
         2},
        {"saves that keep coming wait for quiet",
         {{Do::ReportedSave, 1000}, {Do::ReportedSave, 20}, {Do::ReportedSave, 20}, {Do::ReportedSave, 20},
          {Do::Tick}, {Do::Compiled, 1}, {Do::Wait, kSaveSettleMs}, {Do::Tick}},
         2},
        {"saves seen by the timer alone settle too",
         {{Do::Save}, {Do::Tick}, {Do::Wait, 5}, {Do::Save}, {Do::Tick}, {Do::Compiled, 1}, {Do::NextTick},
          {Do::NextTick}, {Do::NextTick}},
         2},
        {"a save by delete and create compiles at once",
         {{Do::ReportedSave, 1000}, {Do::Wait, 1000}, {Do::ReportedDelete}, {Do::Create}, {Do::ChangeSeen},
          {Do::Compiled, 2}},
         2},
        {"watch mode off while waiting: nothing more",
         {{Do::ReportedSave, 1000}, {Do::ReportedSave, 5}, {Do::WatchOnOff}, {Do::Wait, 1000}, {Do::Tick}},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files outlast a row: the count has to start at 0, and the flag for slow runs would
        // stay set after the row with the burst during a compile. The song itself is not made
        // again here, so a row that deletes it must also create it.
        std::filesystem::remove(temp_.path("songs/compiles"));
        std::filesystem::remove(temp_.path("songs/slow"));
        pump_ = nullptr;
        launcher_.reset();
        Launcher& launcher = loaded();
        launcher.SetFile(song_);
        launcher.CMD_WatchOnOff();
        for (const Step& step : c.steps) run(step);
        EXPECT_EQ(compiles(), c.compiles);
        EXPECT_FALSE(launcher.compiling());
    }
}


TEST_F(LauncherWatch, WhileAChangeWaitsForQuietTheTimerLooksOftenThenReturnsToItsPace) {
    Launcher& launcher = loaded();
    launcher.SetFile(song_);
    launcher.CMD_WatchOnOff();
    run({Do::ReportedSave, 1000});
    // The first save compiled at once and left nothing waiting, so the timer keeps the normal
    // interval.
    EXPECT_EQ(view_.timerInterval, 250);
    run({Do::ReportedSave, 5});
    EXPECT_TRUE(view_.timerRunning);
    // Only 5 ms after the last save, this one has to wait. The timer then looks at the shorter
    // pace, so the compile comes soon after the target is quiet instead of up to 250 ms later.
    EXPECT_EQ(view_.timerInterval, kSettleLookMs);
    run({Do::Wait, kSaveSettleMs});
    // Nothing but the clock has moved since, so this tick finds the wait over and compiles the
    // second save.
    run({Do::Tick});
    EXPECT_EQ(compiles(), 2);
    EXPECT_EQ(view_.timerInterval, 250);
}


TEST_F(LauncherWatch, TheTimerIsOffWhileItsOwnCompileRuns) {
    Launcher& launcher = loaded();
    launcher.SetFile(song_);
    launcher.CMD_WatchOnOff();
    run({Do::Save});
    // A run that ends too quickly might never call the pump, and then nothing would be observed.
    slowCompiles();
    bool timerDuringCompile = true;
    // Starts as true and turns false as soon as one call finds the timer stopped. The check below
    // therefore also fails when the pump was never called.
    pump_ = [&] { timerDuringCompile = timerDuringCompile && view_.timerRunning; };
    view_.calls.clear();
    launcher.tmrTimer1_Timer();
    EXPECT_FALSE(timerDuringCompile);
    // One stop before the run and one start after it, both with the interval unchanged.
    EXPECT_EQ(view_.callsStartingWith("timer"), (std::vector<std::string>{"timer off 250", "timer on 250"}));
    EXPECT_EQ(compiles(), 1);
}

TEST_F(LauncherWatch, WhatTheUserChangesDuringTheTimersCompileStays) {
    const std::string other = song("other.mml");
    struct Case {
        std::string what;
        std::function<void(Launcher&)> duringCompile;
        std::string target;
        bool watch;
    };
    // When the compile ends, the timer must follow the current state and not the one from before
    // the run: it stays off if the user switched watch mode off, and goes on with the new target
    // if there is one.
    const Case cases[] = {
        {"watch mode switched off", [](Launcher& launcher) { launcher.CMD_WatchOnOff(); }, song_, false},
        {"another target set", [&](Launcher& launcher) { launcher.SetFile(other); }, other, true},
    };
    // Set once for both rows, since the loop removes only the list of compiles.
    slowCompiles();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(temp_.path("songs/compiles"));
        launcher_.reset();
        Launcher& launcher = loaded();
        launcher.SetFile(song_);
        launcher.CMD_WatchOnOff();
        run({Do::Save});
        bool done = false;
        pump_ = [&] {
            // The change is made in the first call only. CMD_WatchOnOff is a toggle, and a second
            // call would switch watch mode on again.
            if (!std::exchange(done, true)) c.duringCompile(launcher);
        };
        launcher.tmrTimer1_Timer();
        // The lambda refers to variables of this round of the loop, so it is dropped before they
        // go out of scope.
        pump_ = nullptr;
        EXPECT_EQ(state_.TargetFile, c.target);
        EXPECT_EQ(launcher.watchOn(), c.watch);
        EXPECT_EQ(view_.timerRunning, c.watch);
        // The new target's own stamp was taken when it was set.
        launcher.tmrTimer1_Timer();
        EXPECT_EQ(compiles(), 1);
    }
}

TEST_F(LauncherWatch, WithoutATargetWatchModeTurnsOffAtTheNextTick) {
    Launcher& launcher = loaded();
    launcher.CMD_WatchOnOff();
    // Switching on is accepted without a target and shown as such. It is the next tick that finds
    // nothing to watch and turns it off.
    EXPECT_EQ(view_.indicator.menuCaption, "(No focus) [ON]");
    EXPECT_TRUE(view_.timerRunning);
    launcher.tmrTimer1_Timer();
    EXPECT_EQ(view_.indicator.menuCaption, "(No focus) [OFF]");
    EXPECT_FALSE(view_.timerRunning);
}

TEST_F(LauncherWatch, IntervalZeroShowsOnButNeverCompiles) {
    // Stored before the launcher is created, because creation reads the interval.
    setSetting("Option", "TimerInterval", "0");
    Launcher& launcher = loaded();
    launcher.SetFile(song_);
    launcher.CMD_WatchOnOff();
    EXPECT_EQ(view_.indicator.menuCaption, "song.mml [ON]");
    EXPECT_TRUE(launcher.watchOn());
    EXPECT_FALSE(view_.timerRunning);
    // Takes the part before " - ", which is the configuration's name. The later checks can then
    // ask for the name with or without a reason after it.
    const std::string name = view_.panels[1].first.substr(0, view_.panels[1].first.find(" - "));
    EXPECT_EQ(view_.panels[1].first, name + " - " + LoadResString(534, 0)) << "the status bar says why";
    // Tries the timer's way and the folder watcher's way; with interval 0 neither may compile.
    for (const Step& step : {Step{Do::Save}, Step{Do::Tick}, Step{Do::ChangeSeen}}) run(step);
    EXPECT_EQ(compiles(), 0);

    // A new interval applies to the running watch.
    launcher.ChangeTimerIntarval(100);
    EXPECT_TRUE(view_.timerRunning);
    EXPECT_EQ(view_.timerInterval, 100);
    EXPECT_EQ(view_.panels[1].first, name) << "the panel shows the configuration alone again";
    run({Do::Tick});
    EXPECT_EQ(compiles(), 1);
    // Back at 0 with watch mode on, the panel would give the reason again. Switching watch mode
    // off on the next line takes that reason away and leaves the verdict.
    launcher.ChangeTimerIntarval(0);
    launcher.CMD_WatchOnOff();
    EXPECT_EQ(view_.panels[1].first, name + " - Compiled 12:03:05 in 0.00 s")
        << "watch mode off compiles nothing anyway; the last verdict stays";
}

TEST_F(LauncherWatch, WhileEverySaveIsReportedTheTimerIsOnlyASafetyNet) {
    struct Case {
        const char* interval;
        bool reported;
        int pace;
    };
    // The slower of the two paces wins: with reports, 250 is stretched to kReportedSavesTimerMs,
    // while 3000 is slower already and stays. Without reports the setting is used as it is.
    const Case cases[] = {
        {"250", true, kReportedSavesTimerMs},
        {"250", false, 250},
        {"3000", true, 3000},  // a slower timer keeps its own pace
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.interval) + (c.reported ? " reported" : " not reported"));
        setSetting("Option", "TimerInterval", c.interval);
        launcher_.reset();
        Launcher& launcher = loaded();
        launcher.SetFile(song_);
        launcher.CMD_WatchOnOff();
        launcher.savesReported(c.reported);
        EXPECT_TRUE(view_.timerRunning);
        EXPECT_EQ(view_.timerInterval, c.pace);
        // The timer's rules are the same at any pace.
        run({Do::Save});
        run({Do::Tick});
        EXPECT_EQ(compiles(), 1);
        // Lets each row count from 0, since the expected number is 1 in all of them.
        std::filesystem::remove(temp_.path("songs/compiles"));
    }
    // Interval 0 still never compiles, reported saves or not.
    setSetting("Option", "TimerInterval", "0");
    launcher_.reset();
    Launcher& launcher = loaded();
    launcher.SetFile(song_);
    launcher.CMD_WatchOnOff();
    launcher.savesReported(true);
    EXPECT_FALSE(view_.timerRunning);
    EXPECT_EQ(view_.timerInterval, 0);
}

TEST_F(LauncherWatch, AVanishedTargetIsLetGoWithoutAMessageAndWaitedFor) {
    // With the window in the tray, letting the target go also has to renew the icon, which shows
    // up as "trayAdd" in the calls.
    state_.InTray = true;
    Launcher& launcher = loaded();
    launcher.SetFile(song_);
    launcher.CMD_WatchOnOff();
    run({Do::Delete});
    // This tick only notes that the file is missing and starts the grace time; the one after the
    // wait lets the target go.
    run({Do::Tick});
    run({Do::Wait, kMissingTargetGraceMs});
    // Cleared between the two ticks, so the list shows what letting go sends to the view and
    // nothing from the setting up.
    view_.calls.clear();
    run({Do::Tick});
    // The timer looks for its return at the slow pace of a safety net.
    const std::string waiting = "song.mml is missing (waiting for it)";
    EXPECT_EQ(view_.calls, (std::vector<std::string>{"timer on 1000", "title " + plainTitle(),
                                                     "indicator (No focus) [OFF]", "trayAdd", "enable watch 0",
                                                     "enable log 0", "panel 1 mml - " + waiting}));
    // The empty line is the place of the target's name: there is no target now, and the status
    // still follows on the third line.
    EXPECT_EQ(view_.trayTooltip, plainTitle() + " [OFF]\r\n\r\n" + waiting);
    EXPECT_TRUE(prompter_.shown.empty());
    // The history keeps the entry until its next update.
    EXPECT_EQ(launcher.history(), std::vector<std::string>{song_});
}

TEST_F(LauncherWatch, TheLogWindowOfAWatchCompileLeavesTheFocusWhereItIs) {
    // A run that writes nothing fails the error detection.
    Config failing;
    // The command succeeds but generates nothing, so it is DetectError that turns the run into a
    // failure.
    failing.lines = {"true"};
    failing.options.push_back({"DetectError", "1"});
    useConfig("mml", failing);
    Launcher& launcher = loaded();
    launcher.SetFile(song_);
    run({Do::WatchOnOff});
    run({Do::Tick});  // the first tick takes the stamp
    view_.calls.clear();
    run({Do::Save});
    run({Do::Tick});
    // The result is shown, but marked so that the view does not take the focus from the editor or
    // whatever else is in front.
    EXPECT_EQ(view_.callsStartingWith("result"), std::vector<std::string>{"result 1 unfocused"});
    // F5 and the Log command: the user asked, the window comes forward.
    view_.calls.clear();
    run({Do::Compile});
    launcher.CMD_ShowLog();
    // Code 1 is the failed compile and 0 the plain request for the log. Neither carries
    // "unfocused".
    EXPECT_EQ(view_.callsStartingWith("result"), (std::vector<std::string>{"result 1", "result 0"}));
}

// A target whose folder went away waits for the rest of the session, and
// the folder watcher watches the way to it.
TEST_F(LauncherWatch, AMissingTargetComesBackAsTheTargetAndIsCompiled) {
    const std::string songs = temp_.path("songs");
    const std::string away = temp_.path("songs.away");
    const std::string waiting = "song.mml is missing (waiting for it)";
    struct Case {
        const char* what;
        std::function<void()> goAway;
        std::string watchedWhileAway;
        // Steps towards the return, each with the path watched after it and
        // whether the target is back then.
        std::vector<std::pair<std::function<void()>, std::string>> back;
    };
    // The path to watch is the topmost part that is missing: the folder when it is gone, otherwise
    // the file. Once the folder is made again, the watch moves on to the file, and when the target
    // is back the path is empty. A folder with the target's name does not count as its return.
    const Case cases[] = {
        {"the folder renamed away and back", [&] { std::filesystem::rename(songs, away); }, songs,
         {{[&] { std::filesystem::rename(away, songs); }, ""}}},
        {"a checkout removes the file for a while", [&] { std::filesystem::remove(song_); }, song_,
         {{[&] { song("song.mml"); }, ""}}},
        {"the folder made again, then the file",
         [&] { std::filesystem::remove_all(songs); }, songs,
         {{[&] { std::filesystem::create_directory(songs); }, song_}, {[&] { song("song.mml"); }, ""}}},
        {"a folder at the target's name is no song",
         [&] { std::filesystem::remove(song_); }, song_,
         {{[&] { std::filesystem::create_directory(song_); }, song_},
          {[&] { std::filesystem::remove(song_); song("song.mml"); }, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder may be left under either name by the row before. Both are removed, and song()
        // then makes the folder and the file anew.
        std::filesystem::remove_all(away);
        std::filesystem::remove_all(songs);
        song("song.mml");
        // Renames and new files then carry real stamps, which spares the steps of the table from
        // setting one.
        clock_.stamps.clear();  // the file system's own stamps
        launcher_.reset();
        Launcher& launcher = loaded();
        launcher.SetFile(song_);
        launcher.CMD_WatchOnOff();
        run({Do::Tick});  // the first tick takes the stamp
        c.goAway();
        run({Do::Tick});
        run({Do::Wait, kMissingTargetGraceMs});
        run({Do::Tick});
        EXPECT_EQ(state_.TargetFile, "");
        // Watch mode counts as off while the target is away, yet the timer goes on running,
        // because it also looks for the return.
        EXPECT_FALSE(launcher.watchOn());
        EXPECT_EQ(launcher.waitingTarget(), song_);
        EXPECT_EQ(launcher.waitingWatchPath(), c.watchedWhileAway);
        EXPECT_EQ(view_.panels[1].first, "mml - " + waiting);
        EXPECT_TRUE(view_.timerRunning) << "the safety net of the folder watcher";
        launcher.waitingTargetChanged();  // a report that changed nothing
        EXPECT_EQ(launcher.waitingTarget(), song_);

        for (const auto& [step, watched] : c.back) {
            step();
            // No tick is run in this loop, so it is the report alone that moves the watched path
            // or brings the target back.
            launcher.waitingTargetChanged();
            EXPECT_EQ(launcher.waitingWatchPath(), watched);
        }
        EXPECT_EQ(state_.TargetFile, song_);
        // Watch mode comes back by itself with the target, without another F3.
        EXPECT_TRUE(launcher.watchOn());
        EXPECT_EQ(view_.indicator.menuCaption, "song.mml [ON]");
        EXPECT_EQ(compiles(), 1) << "what came back is compiled at once";
        EXPECT_EQ(view_.panels[1].first, "mml - Compiled 12:03:05 in 0.00 s");
        EXPECT_EQ(view_.title, "song.mml - " + plainTitle());
        // Watch mode goes on as before.
        run({Do::Wait, 1000});
        // Replaces the real stamp by one set by hand. It need not be later than the real one,
        // because any difference counts as a save; the second before it keeps the save from having
        // to settle.
        clock_.stamps[song_] = stamp_ += 1;
        run({Do::Tick});
        EXPECT_EQ(compiles(), 2);
        EXPECT_TRUE(prompter_.shown.empty());
    }
}

TEST_F(LauncherWatch, TheFileDialogOrAnotherTargetEndsTheWait) {
    struct Case {
        const char* what;
        std::function<void(Launcher&)> choose;
        std::string targetAfter;
    };
    const std::string other = song("other.mml");
    // Opening the dialog is itself a decision to move on, so the wait ends even when no file is
    // chosen. The target is then empty, while the other two ways leave the new file as the target.
    const Case cases[] = {
        {"F2, even when cancelled", [](Launcher& l) { l.run(LauncherCommand::ShowFileDialog); }, ""},
        {"another file dropped", [&](Launcher& l) { l.dropFiles({other}); }, other},
        {"a history entry chosen", [&](Launcher& l) { l.SetFile(other); }, other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        song("song.mml");
        clock_.stamps.clear();
        launcher_.reset();
        Launcher& launcher = loaded();
        launcher.SetFile(song_);
        launcher.CMD_WatchOnOff();
        run({Do::Tick});
        run({Do::Delete});
        run({Do::Tick});
        run({Do::Wait, kMissingTargetGraceMs});
        run({Do::Tick});
        // The steps below prove something only if the launcher really is waiting by now.
        ASSERT_EQ(launcher.waitingTarget(), song_);

        c.choose(launcher);
        EXPECT_EQ(launcher.waitingTarget(), "");
        EXPECT_EQ(launcher.waitingWatchPath(), "");
        EXPECT_EQ(view_.panels[1].first.find("missing"), std::string::npos) << view_.panels[1].first;
        EXPECT_EQ(view_.timerRunning, false);
        // The old target returns after the wait was given up. Neither the report nor a tick may
        // take it back or compile it.
        song("song.mml");
        launcher.waitingTargetChanged();
        run({Do::Tick});
        EXPECT_EQ(state_.TargetFile, c.targetAfter);
        EXPECT_EQ(compiles(), 0);
    }
}

TEST_F(LauncherWatch, EveryVerdictReachesPanelOneTheTrayAndAFailureTheTitle) {
    Config failing;
    // The sleep gives the pump time to be called. The file songs/fail then chooses the outcome:
    // with it the script leaves before the compiler line, and error detection makes a failure of
    // the missing result.
    failing.lines = {"sleep 0.15", "if [ -e \"$filepath$fail\" ]; then exit 0; fi",
                     test::compilerLine("fake-compiler-writes")};
    failing.options.push_back({"DetectError", "1"});
    useConfig("mml", failing);
    state_.InTray = true;
    Launcher& launcher = loaded();
    launcher.SetFile(song_);
    run({Do::WatchOnOff});
    // The compile lasts 210 ms on the clock (its wait lets events in once at
    // least) and ends at 12:03:05.
    pump_ = [&] { clock_.now += std::exchange(pumpAdvance_, 0); };
    const auto compileTaking = [&](std::int64_t ms) {
        pumpAdvance_ = ms;
        run({Do::Save});
        // Puts a full second between the save and the last compile, so the tick compiles at once
        // instead of waiting for quiet.
        run({Do::Wait, 1000});
        run({Do::Tick});
    };
    compileTaking(210);
    EXPECT_EQ(view_.panels[1].first, "mml - Compiled 12:03:05 in 0.21 s");
    EXPECT_EQ(view_.trayTooltip, plainTitle() + " [ON]\r\nsong.mml\r\nCompiled 12:03:05 in 0.21 s");
    EXPECT_EQ(view_.title, "song.mml - " + plainTitle());

    temp_.writeFile("songs/fail", "");
    // One-digit values, to show that the time is padded: 9, 5, 0 is written as 09:05:00. A failure
    // does not say how long it took, so the 1234 ms appear nowhere.
    clock_.wallClock = {9, 5, 0};
    compileTaking(1234);
    EXPECT_EQ(view_.panels[1].first, "mml - Compile error 09:05:00");
    EXPECT_EQ(view_.trayTooltip, plainTitle() + " [ON]\r\nsong.mml\r\nCompile error 09:05:00");
    EXPECT_EQ(view_.title, "[Error] song.mml - " + plainTitle());
    // In Japanese, and without the mark once watch mode is off.
    state_.LanguageOffset = 1000;
    // The verdict is kept as facts and not as finished text, so the same failure is worded again
    // in the new language with its old time.
    launcher.ChangeLangKirvo();
    EXPECT_EQ(view_.panels[1].first, "mml - コンパイルエラー 09:05:00");
    EXPECT_EQ(view_.title, "[エラー] song.mml - " + plainTitle());
    run({Do::WatchOnOff});
    EXPECT_EQ(view_.title, "song.mml - " + plainTitle());
    run({Do::WatchOnOff});
    // Switching watch mode off hid the mark but did not forget the failure, so the mark returns
    // with watch mode and without a new compile.
    EXPECT_EQ(view_.title, "[エラー] song.mml - " + plainTitle());
    // A run that stops before its script (a message says why) leaves no
    // verdict, and no mark.
    setSetting("Setting", "Default", "none");
    run({Do::Compile});
    EXPECT_EQ(prompter_.shown.size(), 1u);
    EXPECT_EQ(view_.panels[1].first, "none");
    EXPECT_EQ(view_.title, "song.mml - " + plainTitle());
    EXPECT_EQ(view_.trayTooltip, plainTitle() + " [ON]\r\nsong.mml");
    // Put back so that the compile below runs again. The songs/fail file is still there, but only
    // the first panel text of that run is checked.
    setSetting("Setting", "Default", "mml");
    run({Do::WatchOnOff});
    // A compile that runs shows its progress alone.
    view_.calls.clear();
    run({Do::Compile});
    // The first text of the run already stands alone, without the verdict of the compile before
    // it.
    EXPECT_EQ(view_.callsStartingWith("panel 1").front(), "panel 1 Now Converting to song.mid");
    // Another target has no verdict yet.
    launcher.SetFile(song("other.mml"));
    EXPECT_EQ(view_.panels[1].first, "mml");
}

#endif

}  // namespace
}  // namespace kirvo
