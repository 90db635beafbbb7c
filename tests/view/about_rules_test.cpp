/*
 * Checks the rules behind the About window without opening any window: AboutRules gets keys and
 * clicks as plain calls and answers with sizes, actions, texts or a request for the shell. The
 * fixture gives every test its own AppState and a settings file in a temporary folder. Several
 * tests change that state or file after the rules were built and expect the next call to follow,
 * so the rules must not keep copies of them.
 */
#include "view/about_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "pipeline/string_table.h"
#include "storage/ini_store.h"
#include "support/scoped_env.h"
#include "support/temp_program_folder.h"

namespace kirvo {
namespace {

constexpr ScreenSize kScreen{12000, 9000};
// The window's position before each key press, in the collapsed size and far enough from the
// screen edges for a single step to stay clear of them.
constexpr WindowRect kAt{3000, 3000, kAboutWidth, kAboutCollapsedHeight};
constexpr int kKeyA = 65;

class AboutRulesTest : public ::testing::Test {
protected:
    // Runs after rules_ has been built, which works because the rules look the settings file up in
    // state_ when they need it.
    AboutRulesTest() { state_.SettingsFile = home_.path("Kirvo.ini"); }

    // The order matters: rules_ is built from state_ and so must come after it, and members are
    // destroyed in reverse, which removes the temporary folder last.
    test::TempProgramFolder home_;
    AppState state_;
    AboutRules rules_{state_};
};

TEST_F(AboutRulesTest, TipsTogglesTheSizeAndTheTextBox) {
    EXPECT_FALSE(rules_.Expanded());
    // Each step is checked before Tips is called, so the first row is the state at load and each
    // later row the result of one toggle. Expanding adds 2880 to the height, 1860 to 4740, and
    // leaves the width alone.
    const struct {
        bool expanded;
        AboutSize size;
    } steps[] = {
        {false, {4470, 1860}},  // at load
        {true, {4470, 4740}},
        {false, {4470, 1860}},
        {true, {4470, 4740}},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(rules_.Expanded(), s.expanded);
        EXPECT_EQ(rules_.Size(), s.size);
        EXPECT_EQ(rules_.TextEnabled(), s.expanded);
        rules_.Tips();
    }
}

TEST_F(AboutRulesTest, KeysMoveWithoutResizingAndEscHides) {
    using Action = AboutAction;
    // Ctrl alone moves by 512, so left goes from 3000 to 2488; with Alt added the step is 32, so
    // top goes from 3000 to 3032. Adding Shift gives no action, and the key counts as unused.
    // Where nothing moves, placed stays an empty rectangle.
    const struct {
        const char* what;
        int key, shift;
        Action action;
        bool used;
        WindowRect placed;
    } cases[] = {
        {"Ctrl+Left moves", kKeyLeft, kCtrlMask, Action::Move, true, {2488, 3000, 4470, 1860}},
        {"Ctrl+Alt+Down moves a little", kKeyDown, kCtrlMask | kAltMask, Action::Move, true, {3000, 3032, 4470, 1860}},
        {"Ctrl+Shift+Right does not resize", kKeyRight, kCtrlMask | kShiftMask, Action::None, false, {}},
        {"Ctrl+Shift+Alt+Up does not resize", kKeyUp, kCtrlMask | kShiftMask | kAltMask, Action::None, false, {}},
        {"a cursor key alone goes on", kKeyUp, 0, Action::None, false, {}},
        {"Esc hides", kKeyEscape, 0, Action::Hide, true, {}},
        {"Shift+Esc hides too", kKeyEscape, kShiftMask, Action::Hide, true, {}},
        {"a letter goes on", kKeyA, 0, Action::None, false, {}},
    };
    for (const auto& c : cases) {
        // Every case starts from the same kAt, so the moves do not add up.
        const AboutKeyAnswer answer = rules_.Form_KeyDown(c.key, c.shift, kAt, kScreen);
        EXPECT_EQ(answer.action, c.action) << c.what;
        EXPECT_EQ(answer.used, c.used) << c.what;
        EXPECT_EQ(answer.placed, c.placed) << c.what;
    }
}

TEST_F(AboutRulesTest, TextsFollowTheLanguageAtEachCall) {
    const AboutTexts english = rules_.Texts();
    EXPECT_EQ(english.caption, "Kirvo - About");
    EXPECT_EQ(english.version.rfind("Version ", 0), 0u);
    EXPECT_EQ(english.tipsText, LoadResString(1, kEnglishOffset));
    EXPECT_EQ(english.tipsText.rfind("Shortcut Key (Main Window)", 0), 0u);
    state_.LanguageOffset = kJapaneseOffset;
    const AboutTexts japanese = rules_.Texts();
    // Looked up as entry 1001 with no offset, not as entry 1 with the Japanese offset, so the
    // check pins the very entry that the language must lead to.
    EXPECT_EQ(japanese.tipsText, LoadResString(1001, 0));
    EXPECT_NE(japanese.tipsText, english.tipsText);
    EXPECT_EQ(japanese.ok, LoadResString(111, kJapaneseOffset));
}

TEST_F(AboutRulesTest, CloseHidesUntilTheProgramEnds) {
    // While the program runs, closing only hides the window; Terminating is what lets the same
    // call answer Close.
    EXPECT_EQ(rules_.Form_Unload(), AboutAction::Hide);
    state_.Terminating = true;
    EXPECT_EQ(rules_.Form_Unload(), AboutAction::Close);
}

TEST_F(AboutRulesTest, LinkRequestUsesTheSettingMinimizedWithoutWaiting) {
    // Nothing has been written to the settings file yet, so this is the address used when the
    // entry is missing.
    const ShellRequest builtIn = rules_.LinkRequest();
    EXPECT_EQ(builtIn.program, "https://kirvo.example.org/");
    EXPECT_EQ(builtIn.parameters, "");
    EXPECT_EQ(builtIn.workingFolder, "");
    EXPECT_EQ(builtIn.showCommand, 2);
    EXPECT_EQ(builtIn.owner, 0u);
    EXPECT_FALSE(builtIn.wait);
    // The value contains both = and ;, which an INI reader could take for syntax; it has to come
    // back whole. The same rules_ object must see it, so the file is read again at each request.
    WriteIniString("About", "Url", "https://mirror.example.net/kirvo?a=1;b=2", state_.SettingsFile);
    EXPECT_EQ(rules_.LinkRequest().program, "https://mirror.example.net/kirvo?a=1;b=2");
}

#ifndef _WIN32
// The desktop's opener is found on the search path on POSIX; the Windows
// shell opens addresses without one.
TEST_F(AboutRulesTest, ClickMarksTheLinkVisitedEvenWhenNothingStarts) {
    // No desktop opener on the search path: nothing can start.
    test::ScopedEnv noOpener("PATH", home_.path("empty-bin"));
    // Checked first, so that the true below can only come from the click, although that click
    // started nothing.
    EXPECT_FALSE(rules_.LinkVisited());
    EXPECT_FALSE(rules_.lblLabel2_Click().started);
    EXPECT_TRUE(rules_.LinkVisited());
}
#endif

}  // namespace
}  // namespace kirvo
