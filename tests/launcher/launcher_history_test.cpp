#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "launcher/launcher_fixture.h"
#include "launcher/rewrite_counter.h"
#include "platform/legacy_text.h"
#include "storage/paths.h"
#include "storage/settings_keys.h"

namespace kirvo {
namespace {

using LauncherHistory = test::LauncherTest;

// Adds helpers that write and read the stored list without going through the launcher, so the file
// can be checked on its own.
class LauncherHistoryFiles : public LauncherHistory {
protected:
    // songs/s<n>.mml for n = first to last.
    std::vector<std::string> songs(int first, int last) const {
        std::vector<std::string> paths;
        for (int n = first; n <= last; ++n) paths.push_back(song("s" + std::to_string(n) + ".mml"));
        return paths;
    }
    void storeHistory(const std::vector<std::string>& entries) const {
        std::vector<IniWrite> writes;
        for (std::size_t k = 0; k < entries.size(); ++k) {
            // Keys count from 1, so entries[0] goes to slot 1 and slot 0 stays unset; a value in
            // slot 0 would be read ahead of them all.
            writes.push_back({"History", settings::historyKey(static_cast<std::int32_t>(k + 1)), entries[k]});
        }
        WriteIniStrings(writes, state_.SettingsFile);
    }
    // His01 to His031 as stored.
    std::vector<std::string> storedHistory() const {
        // The first element is slot 0, which the return below leaves out.
        std::vector<std::string> slots = settings::readHistorySlots(state_.SettingsFile);
        return {slots.begin() + 1, slots.end()};
    }
    // A stored list always reads back at full length, with "" for unused slots, so a shorter
    // expected list is filled up to match.
    static std::vector<std::string> padded(std::vector<std::string> entries) {
        entries.resize(kHistoryEntries);
        return entries;
    }
};

TEST_F(LauncherHistoryFiles, LoadKeepsExistingFilesInOrderAndStoresTheCleanList) {
    const std::vector<std::string> s = songs(1, 4);
    // An existing path that is not a file, for the case with folders and garbage.
    std::filesystem::create_directories(temp_.path("songs/folder"));
    struct Case {
        std::string what;
        std::vector<IniWrite> stored;
        std::vector<std::string> history;
        std::optional<IniWrite> untouched;  // a key that is no slot keeps its value
    };
    // Slot 10 has the key His010, with the zero kept before two digits. His10 is therefore no
    // slot: s[1] stays out of the history and its key stays in the file. In the last case His03
    // begins with an existing path, but the value counts as a whole and must not be cut down to
    // s[3].
    const Case cases[] = {
        {"deleted files drop out, the rest move up",
         {{"History", "His01", s[0]}, {"History", "His02", temp_.path("songs/gone.mml")}, {"History", "His03", s[1]}},
         {s[0], s[1]},
         std::nullopt},
        {"His00 is read first", {{"History", "His00", s[2]}, {"History", "His01", s[0]}}, {s[2], s[0]}, std::nullopt},
        {"duplicates keep the first place",
         {{"History", "His01", s[1]}, {"History", "His02", s[0]}, {"History", "His03", s[1]}},
         {s[1], s[0]},
         std::nullopt},
        {"His10 is not His010",
         {{"History", "His09", s[0]}, {"History", "His10", s[1]}, {"History", "His011", s[2]}},
         {s[0], s[2]},
         IniWrite{"History", "His10", s[1]}},
        {"folders, garbage and huge values",
         {{"History", "His01", temp_.path("songs/folder")},
          {"History", "His02", std::string(10000, 'x')},
          {"History", "His03", s[3] + std::string(10000, 'y')},
          {"History", "His04", "\x01\xff garbage"},
          {"History", "His05", s[3]}},
         {s[3]},
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Keys of the case before would otherwise remain, as WriteIniStrings sets only the keys it
        // is given.
        std::filesystem::remove(state_.SettingsFile);
        WriteIniStrings(c.stored, state_.SettingsFile);
        // A new launcher for each case, so no history is carried over in memory.
        launcher_.reset();
        loaded();
        EXPECT_EQ(launcher().history(), c.history);
        // The file must be closed up as well: the entry read from His00 is now in His01, which
        // storedHistory() covers.
        EXPECT_EQ(storedHistory(), padded(c.history));
        if (c.untouched) {
            EXPECT_EQ(setting(c.untouched->section, c.untouched->key), c.untouched->value);
        }
    }
}

TEST_F(LauncherHistoryFiles, TheTargetGoesFirstAndTheListHoldsAtMost31) {
    // One more file than the list holds: the first 31 are stored, and s[31] is the new one.
    const std::vector<std::string> s = songs(1, 32);
    storeHistory({s.begin(), s.begin() + 31});
    Launcher& launcher = loaded();
    ASSERT_EQ(launcher.history().size(), 31u);

    // An entry chosen again moves to the top; the others keep their order.
    launcher.SetFile(s[3]);
    std::vector<std::string> expected{s[3], s[0], s[1], s[2]};
    expected.insert(expected.end(), s.begin() + 4, s.begin() + 31);
    EXPECT_EQ(launcher.history(), expected);

    // A new file pushes the oldest out.
    launcher.SetFile(s[31]);
    EXPECT_EQ(launcher.history().front(), s[31]);
    EXPECT_EQ(launcher.history().size(), 31u);
    // s[30] was last once s[3] had moved to the top, so it is the one dropped and s[29] ends the
    // list.
    EXPECT_EQ(launcher.history().back(), s[29]);
    EXPECT_EQ(storedHistory(), launcher.history());

    // Clearing leaves the target alone.
    launcher.HistoryClear();
    EXPECT_EQ(launcher.history(), std::vector<std::string>{s[31]});
    EXPECT_EQ(storedHistory(), padded({s[31]}));
}

#ifdef __linux__
TEST_F(LauncherHistoryFiles, AnUpdateIsOneRewriteAndNoneWhenNothingChanged) {
    const std::vector<std::string> s = songs(1, 31);
    storeHistory(s);
    Launcher& launcher = loaded();

    // Set up after the load, so a rewrite made while loading is not counted.
    test::RewriteCounter rewrites(state_.SettingsFile);
    // Moving the last entry to the front changes all 31 slots, yet the file may be written only
    // once.
    launcher.SetFile(s[30]);
    EXPECT_EQ(rewrites.count(), 1);
    EXPECT_EQ(storedHistory().front(), s[30]);

    const std::string bytes = test::TempProgramFolder::readFile(state_.SettingsFile);
    // s[30] is already first, so neither call has anything to change. The count and the bytes must
    // both stay as they are.
    launcher.HistoryUpdate();
    launcher.SetFile(s[30]);
    EXPECT_EQ(rewrites.count(), 1);
    EXPECT_EQ(test::TempProgramFolder::readFile(state_.SettingsFile), bytes);
}
#endif

TEST_F(LauncherHistoryFiles, MenusShowTheEntriesAndChoosingOneSetsIt) {
    const std::vector<std::string> s = songs(1, 2);
    const std::string deep = temp_.writeFile("songs/a/very/deep/folder/for/the/menu/to/shorten/song.mml", "");
    storeHistory({s[0], s[1], deep});
    Launcher& launcher = loaded();

    const auto& popup = view_.menus[LauncherMenu::HistoryPopup];
    const auto& toolbar = view_.menus[LauncherMenu::HistoryToolbar];
    // The popup has 32 places for entries, then the separator at 32 and the clear item at 33. The
    // toolbar menu has 31, so both come one index earlier there.
    ASSERT_EQ(popup.size(), 34u);
    ASSERT_EQ(toolbar.size(), 33u);
    EXPECT_EQ(popup[0], (MenuItem{"&1 : " + ShortenPathForDisplay(s[0]), true, false, true}));
    EXPECT_EQ(popup[2].caption, "&3 : " + ShortenPathForDisplay(deep));
    // Makes sure this path really is shortened; otherwise the caption check above would also pass
    // with the full path.
    EXPECT_NE(ShortenPathForDisplay(deep), deep);
    EXPECT_FALSE(popup[3].visible);
    EXPECT_FALSE(popup[31].visible);
    EXPECT_EQ(popup[32], (MenuItem{"-", true, false, true}));
    EXPECT_EQ(popup[33], (MenuItem{text(199), true, false, true}));
    EXPECT_EQ(std::vector<MenuItem>(toolbar.begin(), toolbar.begin() + 31),
              std::vector<MenuItem>(popup.begin(), popup.begin() + 31));
    EXPECT_EQ(toolbar[31].caption, "-");
    EXPECT_EQ(toolbar[32].caption, text(199));

    // The popup handler counts from 0 and the toolbar handler from 1. Index 1 is s[1], which moves
    // to the front; the list is then s[1], s[0], deep, and toolbar item 3 is deep.
    launcher.mnuHistory_Click(1);
    EXPECT_EQ(state_.TargetFile, s[1]);
    launcher.historyToolbarItem_Click(3);
    EXPECT_EQ(state_.TargetFile, deep);
    EXPECT_EQ(launcher.history(), (std::vector<std::string>{deep, s[1], s[0]}));
    // Item 33 is toolbar[32], the clear item. The target stays in the list, so one entry remains.
    launcher.historyToolbarItem_Click(33);
    EXPECT_EQ(launcher.history(), std::vector<std::string>{deep});
    EXPECT_FALSE(view_.menus[LauncherMenu::HistoryPopup][1].visible);
}

// The last entry of a full history is a menu item like any other.
TEST_F(LauncherHistoryFiles, TheLastEntryOfAFullHistoryCanBeChosenFromBothMenus) {
    const std::vector<std::string> s = songs(1, 31);
    storeHistory(s);
    Launcher& launcher = loaded();
    ASSERT_EQ(launcher.history(), s);
    const auto& toolbar = view_.menus[LauncherMenu::HistoryToolbar];
    EXPECT_EQ(toolbar[30], (MenuItem{"&31 : " + ShortenPathForDisplay(s[30]), true, false, true}));
    // Counting from 1, item 31 is toolbar[30], the last entry.
    launcher.historyToolbarItem_Click(31);
    EXPECT_EQ(state_.TargetFile, s[30]);
    EXPECT_EQ(launcher.history().front(), s[30]);
    // Now s[29] is last: the popup's last entry.
    EXPECT_EQ(launcher.history().back(), s[29]);
    // Counting from 0, index 30 is the last of the 31 entries.
    launcher.mnuHistory_Click(30);
    EXPECT_EQ(state_.TargetFile, s[29]);
    // Past the entries (the separator) nothing is chosen.
    launcher.historyToolbarItem_Click(32);
    EXPECT_EQ(state_.TargetFile, s[29]);
    EXPECT_EQ(launcher.history().size(), 31u);
}

// A settings file from the Windows program keeps its code page: a target
// whose path that code page lacks is not put in the history (it would be
// stored as "?"); the user is told once, and the other entries are stored.
TEST_F(LauncherHistoryFiles, ATargetTheCodePageCannotHoldIsNotKept) {
    const std::string hangul = "\xed\x95\x9c", katakana = "\xe3\x83\x86", eAcute = "\xc3\xa9";
    struct Case {
        unsigned codePage;
        std::string legacyComment;
        std::string held;     // a name the code page has
        std::string refused;  // a character it lacks
    };
    const Case cases[] = {
        {932, "\x90\xdd\x92\xe8", katakana + ".mml", hangul},
        {1252, "caf\xe9", "caf" + eAcute + ".mml", katakana},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        platform::chooseLegacyText(c.codePage, false);
        const std::string other = song("other.mml"), held = song(c.held), refused = song("x" + c.refused + ".mml");
        temp_.writeFile("Kirvo.ini", "; " + c.legacyComment + "\r\n[History]\r\nHis01=" + other + "\r\n");
        prompter_.shown.clear();
        state_.TargetFile.clear();
        launcher_.reset();
        Launcher& launcher = loaded();
        const std::string before = test::TempProgramFolder::readFile(state_.SettingsFile);

        state_.TargetFile = refused;
        launcher.HistoryUpdate();
        EXPECT_EQ(launcher.history(), std::vector<std::string>{other});
        EXPECT_EQ(test::TempProgramFolder::readFile(state_.SettingsFile), before) << "nothing to store";
        std::string note = text(651);
        note.replace(note.find("%1"), 2, c.refused);
        note.replace(note.find("%2"), 2, std::to_string(c.codePage));
        ASSERT_EQ(prompter_.shown.size(), 1u);
        EXPECT_EQ(prompter_.shown[0].text, note + refused);

        // Chosen again, then another target: told once, and the rest stored.
        launcher.HistoryUpdate();
        state_.TargetFile = held;
        launcher.HistoryUpdate();
        state_.TargetFile = refused;
        launcher.HistoryUpdate();
        EXPECT_EQ(prompter_.shown.size(), 1u);
        EXPECT_EQ(storedHistory(), padded({held, other}));
        EXPECT_FALSE(platform::isValidUtf8(test::TempProgramFolder::readFile(state_.SettingsFile)));
    }
    platform::chooseLegacyText(platform::kAnsiCodePage, false);
}

// On Windows the language never changes the code page (the system's ANSI one).
#ifndef _WIN32
// Switched to Japanese while it runs, the launcher reads and writes the
// settings in code page 932 from then on, as the next start would: a
// Japanese target goes into the history in Shift_JIS, not refused as a
// character of the code page chosen for English.
TEST_F(LauncherHistoryFiles, ALanguageChangeChoosesTheCodePageAgain) {
    temp_.writeFile("Kirvo.ini", "; \x90\xdd\x92\xe8\r\n[Setting]\r\nLanguage=English\r\n");
    settings::chooseLegacyTextOf(state_.SettingsFile);
    if (platform::resolvedCodePage(platform::kAnsiCodePage) == 932) GTEST_SKIP() << "the locale's code page is 932";
    Launcher& launcher = loaded();
    setSetting("Setting", "Language", "Japanese");
    launcher.ChangeLangKirvo();
    EXPECT_EQ(platform::resolvedCodePage(platform::kAnsiCodePage), 932u);
    state_.TargetFile = song("\xe3\x83\x86.mml");  // katakana TE
    launcher.HistoryUpdate();
    EXPECT_TRUE(prompter_.shown.empty());
    EXPECT_NE(test::TempProgramFolder::readFile(state_.SettingsFile).find("songs/\x83\x65.mml"), std::string::npos);
    EXPECT_EQ(storedHistory().front(), state_.TargetFile);
    platform::chooseLegacyText(platform::kAnsiCodePage, false);
}
#endif

}  // namespace
}  // namespace kirvo
