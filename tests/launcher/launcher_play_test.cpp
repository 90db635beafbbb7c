// The Play command: one player at a time, stopping it, and what the window
// says while it plays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/launcher_captions.h"
#include "launcher/launcher_fixture.h"
#include "pipeline/string_ids.h"
#include "support/recording_players.h"

namespace kirvo {
namespace {

using test::Config;

TEST(PlayCommandTexts, TheActiveTextsStopWhatTheCommandRunsInEachLanguage) {
    using C = LauncherCommand;
    struct Case {
        C command;
        bool active;
        int offset;
        CommandTexts texts;
    };
    // Offset 0 selects the English texts and 1000 the Japanese ones. The active flag picks the
    // stop texts, and a command without such texts gives the same pair for either flag.
    const Case cases[] = {
        {C::PlayOrStop, false, 0, {"Play", "&Play"}},
        {C::PlayOrStop, true, 0, {"Stop playing", "Stop &Playing"}},
        {C::PlayOrStop, false, 1000, {"演奏", "演奏実行(&P)"}},
        {C::PlayOrStop, true, 1000, {"演奏停止", "演奏停止(&P)"}},
        {C::CompileOrStop, true, 0, {"Stop compiling", "Stop compiling"}},
        {C::CompileOrStop, true, 1000, {"コンパイルを中止", "コンパイルを中止"}},
        // A command with no active texts keeps its own.
        {C::ShowLog, true, 0, {"Log view", "Log Window"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.command)) + (c.active ? " active " : " plain ") +
                     std::to_string(c.offset));
        EXPECT_EQ(commandTexts(c.command, c.active, c.offset), c.texts);
    }
    // The trailing space belongs to the text, because the file name is appended directly: "Playing
    // " and "song.mid" give "Playing song.mid".
    EXPECT_EQ(LoadResString(strings::kPlayingFile, 0), "Playing ");
    EXPECT_EQ(LoadResString(strings::kPlayingFile, 1000), "演奏中: ");
}

// Plays through recording_ instead of real players, so a test reads back which player was started,
// ended and released, and in what order. The launcher comes from playing(), with a target set and
// the view's calls cleared.
class LauncherPlay : public test::LauncherTest {
protected:
    LauncherPlay() {
        // The base class holds the address of this member. A test that wants a fresh recorder
        // therefore assigns {} to it, which keeps the pointer valid.
        players_ = &recording_;
        player_ = temp_.writeFile("players/p", "");
        Config config;
        // The path has to be known by now, because the configuration is stored with it and start()
        // expects the same path in the recorded call.
        config.player = player_;
        config.options = {{"UseGUI", "1"}, {"UseCUI", "1"}};
        useConfig("mml", config);
        // Stands in for a finished compile, so Play has a generated file without running one.
        temp_.writeFile("songs/song.mid", "music");
    }
    Launcher& playing() {
        Launcher& launcher = loaded();
        launcher.SetFile(song_);
        view_.calls.clear();
        return launcher;
    }
    std::string start() const { return "start " + player_ + " " + generated() + " (group)"; }
    // Builds the expected call from commandTexts itself. The wording is pinned by the table test
    // above, and the tests below check only which of the two pairs is shown.
    std::string playCommand(int offset, bool stops) const {
        const CommandTexts texts = commandTexts(LauncherCommand::PlayOrStop, stops, offset);
        return "playCommand " + texts.tooltip + " / " + texts.menuCaption;
    }

    test::RecordingPlayers recording_;
    std::string player_;
};

TEST_F(LauncherPlay, PlayShowsStopAndPlayingF6RestartsAndStopEndsIt) {
    for (const int offset : {0, 1000}) {
        SCOPED_TRACE(offset);
        state_.LanguageOffset = offset;
        // Also starts the handles again at 1001, which the expected calls of both languages rely
        // on.
        recording_ = {};
        launcher_.reset();
        // The player is recorded in the shared state and not in the launcher, so resetting the
        // launcher alone would leave the last one marked as playing.
        state_.Playing = {};
        Launcher& launcher = playing();
        const std::string panelBefore = view_.panels[1].first;
        ASSERT_EQ(panelBefore, "mml");

        launcher.run(LauncherCommand::PlayOrStop);
        EXPECT_EQ(view_.callsStartingWith("playCommand"), std::vector<std::string>{playCommand(offset, true)});
        EXPECT_EQ(view_.panels[1].first, panelBefore + " - " + LoadResString(strings::kPlayingFile, offset) + "song.mid");
        EXPECT_TRUE(view_.enabled[LauncherCommand::PlayOrStop]);

        // F6 plays from the start: the player goes and a new one starts.
        view_.calls.clear();
        launcher.run(LauncherCommand::Play);
        // The old player is ended and released before the new one starts, so two never play at
        // once.
        EXPECT_EQ(recording_.calls, (std::vector<std::string>{start(), "end 1001", "release 1001", start()}));
        EXPECT_TRUE(view_.callsStartingWith("playCommand").empty()) << "it still stops";
        EXPECT_EQ(view_.panels[1].first, panelBefore + " - " + LoadResString(strings::kPlayingFile, offset) + "song.mid");

        // The button (and the popup and tray item with it) stops it.
        view_.calls.clear();
        launcher.run(LauncherCommand::PlayOrStop);
        // The four calls from before plus two for the stop; a seventh would mean that a new player
        // had been started.
        EXPECT_EQ(recording_.calls.size(), 6u);
        EXPECT_EQ(recording_.calls[4], "end 1002");
        EXPECT_EQ(view_.callsStartingWith("playCommand"), std::vector<std::string>{playCommand(offset, false)});
        EXPECT_EQ(view_.panels[1].first, panelBefore);
        // A process of 0 means that nothing plays, and the next PlayOrStop decides by it.
        EXPECT_EQ(state_.Playing.process, 0);

        // Nothing plays: the button plays again.
        launcher.run(LauncherCommand::PlayOrStop);
        EXPECT_EQ(recording_.calls.back(), start());
    }
}

TEST_F(LauncherPlay, APlayerThatEndsByItselfIsNoticedByTheReaping) {
    struct Case {
        const char* what;
        bool panelChangedMeanwhile;
        std::string panelAfter;
    };
    // The end of playback puts the panel back only when it still says what Play wrote there. A
    // newer message, such as "other news", is left alone.
    const Case cases[] = {
        {"panel as left", false, "mml"},
        {"something else said since", true, "other news"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        launcher_.reset();
        recording_ = {};
        state_.Playing = {};
        Launcher& launcher = playing();
        launcher.run(LauncherCommand::PlayOrStop);
        if (c.panelChangedMeanwhile) launcher.showStatus("other news");
        // The fake handles are no processes to reap.
        state_.StartedPrograms.clear();
        view_.calls.clear();
        launcher.reapStartedPrograms();
        EXPECT_TRUE(view_.callsStartingWith("playCommand").empty()) << "still playing";
        // Makes the recorder report the player as ended. The reaping before this saw it running
        // and had to leave the stop texts in place.
        recording_.runningNow.clear();
        launcher.reapStartedPrograms();
        EXPECT_EQ(view_.callsStartingWith("playCommand"), std::vector<std::string>{playCommand(0, false)});
        EXPECT_EQ(view_.panels[1].first, c.panelAfter);
        // The next click plays, with nothing to end.
        recording_.calls.clear();
        launcher.run(LauncherCommand::PlayOrStop);
        // A lone start shows that the finished player was forgotten; otherwise an "end 1001" would
        // come before it.
        EXPECT_EQ(recording_.calls, std::vector<std::string>{start()});
    }
}

TEST_F(LauncherPlay, ChangingTheLanguageWhilePlayingKeepsTheStopTexts) {
    Launcher& launcher = playing();
    launcher.run(LauncherCommand::PlayOrStop);
    state_.LanguageOffset = 1000;
    view_.calls.clear();
    launcher.ChangeLangKirvo();
    // The texts are sent again in the new language, still as the stop pair, because the player is
    // running.
    EXPECT_EQ(view_.callsStartingWith("playCommand"), std::vector<std::string>{playCommand(1000, true)});
}

#ifndef _WIN32
TEST_F(LauncherPlay, TheCompilesPlayEndsTheLastPlayerAndShowsStop) {
    Config config;
    config.player = player_;
    // The fixture's configuration has no script, so this one repeats its player and options and
    // adds a compiler that writes the file to play.
    config.lines = {test::compilerLine("fake-compiler-writes")};
    config.options = {{"UseGUI", "1"}, {"UseCUI", "1"}};
    useConfig("mml", config);
    Launcher& launcher = playing();
    launcher.run(LauncherCommand::Play);
    view_.calls.clear();
    launcher.run(LauncherCommand::CompileOrStop);
    EXPECT_EQ(recording_.calls, (std::vector<std::string>{start(), "end 1001", "release 1001", start()}));
    // The first player had 1001, so 1002 shows that the state now follows the one the compile
    // started.
    EXPECT_EQ(state_.Playing.process, 1002);
    // The verdict stays, and what plays is said after it.
    EXPECT_EQ(view_.panels[1].first, "mml - Compiled 12:03:05 in 0.00 s - Playing song.mid");
    // Still stopping: the texts were not shown again.
    EXPECT_TRUE(view_.callsStartingWith("playCommand").empty());
    launcher.run(LauncherCommand::PlayOrStop);
    // One click is enough to stop the player started by the compile, just as for one started by
    // the command.
    EXPECT_EQ(view_.callsStartingWith("playCommand"), std::vector<std::string>{playCommand(0, false)});
}
#endif

}  // namespace
}  // namespace kirvo
