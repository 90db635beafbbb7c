/*
 * Lets a test drive the launcher with no real window: what the launcher tells its view is kept as
 * text lines and last-seen values, and what it asks of the view comes from fields the test sets.
 * LauncherTest owns the fakes and builds the launcher over them on first use, so state, settings
 * and fakes can still be changed before that. Loading empties the recorded calls, leaving just
 * those the test itself causes. A test that resets launcher_ can start another launcher over the
 * same state and settings file.
 */
#pragma once

// What the launcher tests share: a recording view, a clock whose stamps the
// test sets, a file dialog that answers as told, and a launcher over a
// temporary program folder.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "launcher/launcher.h"
#include "pipeline/pipeline_fixture.h"
#include "pipeline/string_table.h"
#include "pipeline/version.h"
#include "storage/ini_store.h"
#include "support/answering_dialog.h"

namespace kirvo::test {

inline constexpr WindowHandle kLauncherWindow = 91;

// The word used in the "enable" lines of RecordingView. A command without a case here gives "?",
// so two such commands could not be told apart in calls.
inline std::string commandName(LauncherCommand command) {
    switch (command) {
    case LauncherCommand::WatchOnOff:
        return "watch";
    case LauncherCommand::CompileOrStop:
        return "compile";
    case LauncherCommand::Play:
        return "play";
    case LauncherCommand::ShowLog:
        return "log";
    default:
        return "?";
    }
}

// Every call in order, one line each, and the state the calls leave.
class RecordingView : public LauncherView {
public:
    // showConfigurationSelector and setComboContent add no line here; they show up in
    // selectorNames, selectorRow and combos alone.
    std::vector<std::string> calls;
    std::string title;
    std::map<int, std::pair<std::string, bool>> panels;
    std::map<LauncherCommand, bool> enabled;
    // setMenu assigns into the existing map entry, so a reference a test takes to one menu stays
    // valid and shows the new items after each update.
    std::map<LauncherMenu, std::vector<MenuItem>> menus;
    WatchIndicator indicator;
    bool timerRunning = false;
    int timerInterval = -1;
    WindowPlacement reportedPlacement;
    bool isMinimized = false;
    bool hasTray = true;
    std::string trayTooltip;  // "" while no tray icon shows
    LauncherCaptions captions;
    std::array<ComboContent, 2> combos;
    std::vector<std::string> launcherItems;
    std::vector<std::string> selectorNames;
    // Stays -2 until showConfigurationSelector is called, which keeps "not called" apart from a
    // row of -1.
    int selectorRow = -2;
    LauncherMetrics layoutMetrics;
    // Runs inside showResult, as a modal log window would let events in.
    std::function<void()> onShowResult;

    // The calls that start with prefix, in order.
    std::vector<std::string> callsStartingWith(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& call : calls) {
            // rfind from position 0 can match at the start only: "tray" finds "trayAdd" and
            // "trayMessage ...", but not a title that contains the word. An empty prefix matches
            // every line.
            if (call.rfind(prefix, 0) == 0) found.push_back(call);
        }
        return found;
    }

    WindowHandle windowHandle() const override { return kLauncherWindow; }
    void setTitle(const std::string& text) override {
        title = text;
        calls.push_back("title " + text);
    }
    void showWatchIndicator(const WatchIndicator& shown) override {
        indicator = shown;
        calls.push_back("indicator " + shown.menuCaption);
    }
    void setStatusPanel(int panel, const std::string& text, bool on) override {
        panels[panel] = {text, on};
        // Panel 2 with the text "Watch" and on = false becomes "panel 2 Watch (grey)"; when on,
        // the line ends after the text.
        calls.push_back("panel " + std::to_string(panel) + " " + text + (on ? "" : " (grey)"));
    }
    void setCommandEnabled(LauncherCommand command, bool on) override {
        enabled[command] = on;
        calls.push_back("enable " + commandName(command) + " " + (on ? "1" : "0"));
    }
    void setMenu(LauncherMenu menu, const std::vector<MenuItem>& items) override {
        menus[menu] = items;
        // The line holds the menu's number only; compare the items through menus.
        calls.push_back("menu " + std::to_string(static_cast<int>(menu)));
    }
    void setTimer(bool running, int intervalMs) override {
        timerRunning = running;
        timerInterval = intervalMs;
        // For example "timer on 500". The interval is written for a stopped timer too.
        calls.push_back("timer " + std::string(running ? "on " : "off ") + std::to_string(intervalMs));
    }
    void showWindow(WindowShow how) override {
        calls.push_back(how == WindowShow::Normal ? "show normal" : how == WindowShow::Minimized ? "show minimized"
                                                                                                  : "show hidden");
    }
    void showResult(int code, LogWindowFocus focus) override {
        calls.push_back("result " + std::to_string(code) + (focus == LogWindowFocus::Leave ? " unfocused" : ""));
        // Runs after the "result" line is recorded, so calls made from inside the callback follow
        // it in calls. The check is needed because calling an empty std::function throws.
        if (onShowResult) onShowResult();
    }
    void closeWindow() override { calls.push_back("close"); }
    void hideLogWindow() override { calls.push_back("hideLog"); }
    void refreshLogWindow() override { calls.push_back("refreshLog"); }
    void showAbout() override { calls.push_back("about"); }
    void showPopUp(const PopUpState& popUp) override {
        std::string call = "popup recent ";
        call += popUp.recentEnabled ? '1' : '0';
        call += " show ";
        call += popUp.showVisible ? '1' : '0';
        calls.push_back(call);
    }
    void showCompileCommand(const std::string& tooltip, const std::string& menuCaption) override {
        calls.push_back("compileCommand " + tooltip + " / " + menuCaption);
    }
    void showConfig(int tab) override { calls.push_back("config " + std::to_string(tab)); }
    void showConfigurationSelector(const std::vector<std::string>& names, int currentRow) override {
        selectorNames = names;
        selectorRow = currentRow;
    }
    void setLauncherItems(const std::vector<std::string>& names) override {
        launcherItems = names;
        calls.push_back("items " + std::to_string(names.size()));
    }
    // at() throws for an index other than 0 or 1; a negative one turns into a huge size_t and
    // throws as well.
    ComboContent comboContent(int combo) const override { return combos.at(static_cast<std::size_t>(combo)); }
    void setComboContent(int combo, const ComboContent& content) override {
        combos.at(static_cast<std::size_t>(combo)) = content;
    }
    void placeWindow(const WindowRect& stored) override {
        calls.push_back("place " + std::to_string(stored.left) + " " + std::to_string(stored.top) + " " +
                        std::to_string(stored.width) + " " + std::to_string(stored.height));
    }
    void applyCaptions(const LauncherCaptions& shown) override {
        captions = shown;
        // One caption stands for the whole set in the line; the rest is in captions.
        calls.push_back("captions " + shown.menu[0]);
    }
    void setIconSize(int pixels) override { calls.push_back("iconSize " + std::to_string(pixels)); }
    void setTopMost(bool on) override { calls.push_back(std::string("topMost ") + (on ? "1" : "0")); }
    void showLauncherPosition(LauncherPosition position) override {
        calls.push_back("position " + std::to_string(static_cast<int>(position)));
    }
    LauncherMetrics metrics() const override { return layoutMetrics; }
    void placeWindowCombo(int left, int top, int width) override {
        calls.push_back("windowCombo " + std::to_string(left) + " " + std::to_string(top) + " " +
                        std::to_string(width));
    }
    bool trayAvailable() const override { return hasTray; }
    void addTrayIcon(const std::string& tooltip) override {
        trayTooltip = tooltip;
        calls.push_back("trayAdd");
    }
    void deleteTrayIcon() override {
        trayTooltip.clear();
        calls.push_back("trayDelete");
    }
    void showTrayMessage(const std::string& heading, const std::string& message) override {
        calls.push_back("trayMessage " + heading + " | " + message);
    }
    void requestAttention() override { calls.push_back("attention"); }
    // Answers with what the test put in reportedPlacement; placeWindow records a line but does not
    // change this value.
    WindowPlacement placement() const override { return reportedPlacement; }
    bool minimized() const override { return isMinimized; }
};

// Stamps set by the test win; other paths read the file system.
class FakeClock : public WatchClock {
public:
    // An entry that holds nullopt counts as set, so a test can make a file that exists look as if
    // it had no stamp. Paths without an entry go to system_.
    std::map<std::string, std::optional<std::int64_t>> stamps;
    // Moves only when the test assigns it, so no time passes between two launcher calls by itself.
    std::int64_t now = 0;
    TimeOfDay wallClock{12, 3, 5};

    std::optional<std::int64_t> fileStamp(const std::string& path) override {
        const auto found = stamps.find(path);
        return found != stamps.end() ? found->second : system_.fileStamp(path);
    }
    std::int64_t nowMs() override { return now; }
    TimeOfDay timeOfDay() override { return wallClock; }

private:
    SystemWatchClock system_;
};

class LauncherTest : public PipelineTest {
protected:
    // Takes the target the base fixture left in state_ and clears it, so the launcher starts
    // without a target; a test that wants one uses song_. The copy must come before the clear.
    LauncherTest() {
        song_ = state_.TargetFile;  // songs/song.mml
        state_.TargetFile.clear();
        state_.WindowMode = true;
    }

    Launcher& launcher() {
        if (!launcher_) {
            // The callbacks look at pump_ and endOfRunCalls_ when they are called, so a test can
            // set or replace pump_ after the launcher exists. An empty pump_ does nothing.
            launcher_.emplace(state_, prompter_,
                              LauncherPorts{view_, clock_, dialog_, [this] { if (pump_) pump_(); },
                                            [this] { ++endOfRunCalls_; }});
        }
        return *launcher_;
    }
    // Clears calls but not the last-seen values, so menus, title and panels still show what
    // loading set. A second call loads the same launcher again unless launcher_ is reset first.
    Launcher& loaded() {
        launcher().Form_Load();
        view_.calls.clear();
        return *launcher_;
    }

    void setSetting(const std::string& section, const std::string& key, const std::string& value) const {
        WriteIniString(section, key, value, state_.SettingsFile);
    }
    // A missing key reads as "", the same as an empty value.
    std::string setting(const std::string& section, const std::string& key) const {
        return ReadIniString(section, key, "", state_.SettingsFile);
    }
    // Creates the file as well as naming it, which matters for the history: loading drops entries
    // whose file does not exist.
    std::string song(const std::string& name) const { return temp_.writeFile("songs/" + name, "cde\n"); }
    std::string text(int id) const { return LoadResString(id, 0); }
    static std::string plainTitle() { return "Kirvo v" + VersionString(); }

    std::string song_;
    RecordingView view_;
    FakeClock clock_;
    test::AnsweringDialog dialog_;
    std::function<void()> pump_;
    int endOfRunCalls_ = 0;
    // Declared last so that it is destroyed first, while the view, clock, dialog and callbacks it
    // was given are still alive.
    std::optional<Launcher> launcher_;
};

}  // namespace kirvo::test
