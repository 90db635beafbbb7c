/*
 * Drives the settings window's frame without opening a real window: page choice, placement, key
 * commands, reloading on activation and closing. One AppState is shared by the test and the frame,
 * and its SettingsFile points into a temporary folder, so stored positions are written and read
 * through a real INI file. Several tests change that state between calls, which makes the order of
 * their statements part of what they check.
 */
#include "config/config_window_frame.h"

#include <gtest/gtest.h>

#include <string>

#include "storage/ini_store.h"
#include "support/temp_program_folder.h"

namespace kirvo::config {
namespace {

// The frame is constructed before the constructor body fills in SettingsFile, so these tests work
// only while the frame looks the path up in state_ at each call instead of keeping a copy from its
// construction.
class ConfigWindowFrameTest : public ::testing::Test {
protected:
    ConfigWindowFrameTest() { state_.SettingsFile = home_.path("Kirvo.ini"); }
    test::TempProgramFolder home_;
    AppState state_;
    ConfigWindowFrame frame_{state_};
};

TEST_F(ConfigWindowFrameTest, ShowConfigOpensAPageOrTheOneLastShown) {
    EXPECT_EQ(frame_.pageForTab(0), 0) << "a window never shown opens the first page";
    struct Step {
        int tab;
        int page;
        bool changes;
    };
    // All steps run on one frame, so each row starts from the page the row before left showing.
    // Tab n asks for page n - 1 and tab 0 for the current page: after tab 3 shows page 2, tab 0
    // stays on 2. Tabs 6 and -1 must leave page 4 in place.
    const Step steps[] = {
        {3, 2, true},
        {3, 2, false},  // already showing: stays, and only comes to the front
        {0, 2, false},  // the page last shown
        {5, 4, true},
        {6, 4, false},  // no such tab
        {-1, 4, false},
        {1, 0, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.tab);
        EXPECT_EQ(frame_.ViewChangePage(frame_.pageForTab(s.tab)), s.changes);
        EXPECT_EQ(frame_.CurrentPage(), s.page);
    }
}

TEST_F(ConfigWindowFrameTest, OpensAtTheStoredPositionAtItsOwnSize) {
    EXPECT_EQ(frame_.loadPlacement(), (WindowRect{0, 0, kConfigWidthTwips, kConfigHeightTwips}));
    // Left is numeric and is taken as 1500, while "junk" reads as 0. Width and height come from
    // the constants whatever the file holds.
    WriteIniStrings({{"ConfigureWindow", "Left", "1500"}, {"ConfigureWindow", "Top", "junk"}}, state_.SettingsFile);
    EXPECT_EQ(frame_.loadPlacement(), (WindowRect{1500, 0, 7400, 7000}));
}

TEST_F(ConfigWindowFrameTest, EnterIsOkAndEscIsCancel) {
    struct Case {
        int key;
        ConfigKeyAction action;
    };
    for (const Case& c : {Case{13, ConfigKeyAction::Ok}, Case{108, ConfigKeyAction::Ok},
                          Case{27, ConfigKeyAction::Cancel}, Case{32, ConfigKeyAction::None},
                          Case{112, ConfigKeyAction::None}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ConfigWindowFrame::KeyDownCommand(c.key), c.action);
    }
}

TEST_F(ConfigWindowFrameTest, ActivationReadsAChangedFileAgainUnlessItsFieldsWereTyped) {
    ConfigWindowValues read;  // the files as the window read them, and what it shows
    read.settings.timerIntervalText = "250";
    read.configuration.script = "one\r\n";
    ConfigWindowValues timerChanged = read;
    timerChanged.settings.timerIntervalText = "700";
    ConfigWindowValues filterAdded = read;
    filterAdded.filters.push_back({"MML", "mml", ""});
    ConfigWindowValues scriptChanged = read;
    scriptChanged.configuration.script = "one\r\ntwo\r\n";
    struct Case {
        const char* name;
        FileFields file;
        const ConfigWindowValues& shown;
        const ConfigWindowValues& now;
        bool reloads;
    };
    // A reload needs two things: the named file's own fields differ between read and now, and the
    // same fields are still as read in shown. Timer and filters belong to Settings, the script to
    // Configuration, so a typed script does not stop a settings reload. With the script typed
    // there is no reload even when the file now holds the same text.
    const Case cases[] = {
        {"nothing changed", FileFields::Settings, read, read, false},
        {"settings changed, nothing typed", FileFields::Settings, read, timerChanged, true},
        {"a list changed, nothing typed", FileFields::Settings, read, filterAdded, true},
        {"settings changed, a timer typed", FileFields::Settings, timerChanged, filterAdded, false},
        {"settings changed, a file type typed", FileFields::Settings, filterAdded, timerChanged, false},
        {"settings changed, only the script typed", FileFields::Settings, scriptChanged, timerChanged, true},
        {"configuration changed, nothing typed", FileFields::Configuration, read, scriptChanged, true},
        {"configuration changed, a timer typed", FileFields::Configuration, timerChanged, scriptChanged, true},
        {"configuration changed, the script typed", FileFields::Configuration, scriptChanged, scriptChanged, false},
        {"only the settings changed", FileFields::Configuration, read, timerChanged, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ConfigWindowFrame::reloadsOnActivation(c.file, c.shown, read, read, c.now), c.reloads);
    }
}

TEST_F(ConfigWindowFrameTest, ClosingHidesUntilTheProgramEndsAndThenKeepsANormalPosition) {
    const WindowRect normal{300, 450, 7400, 7000};
    // Until Terminating is set, unloading only hides the window and writes nothing, which the
    // "none" default on the next line shows.
    EXPECT_EQ(frame_.Form_Unload(normal), ConfigCloseAnswer::Hide);
    EXPECT_EQ(ReadIniString("ConfigureWindow", "Left", "none", state_.SettingsFile), "none");

    state_.Terminating = true;
    // Has to run before the unload with a position: once 300 is stored, the "none" check could no
    // longer show that nullopt writes nothing.
    EXPECT_EQ(frame_.Form_Unload(std::nullopt), ConfigCloseAnswer::Close);
    EXPECT_EQ(ReadIniString("ConfigureWindow", "Left", "none", state_.SettingsFile), "none")
        << "a minimised window keeps the stored position";
    EXPECT_EQ(frame_.Form_Unload(normal), ConfigCloseAnswer::Close);
    EXPECT_EQ(ReadIniString("ConfigureWindow", "Left", "", state_.SettingsFile), "300");
    EXPECT_EQ(ReadIniString("ConfigureWindow", "Top", "", state_.SettingsFile), "450");
}

}  // namespace
}  // namespace kirvo::config
