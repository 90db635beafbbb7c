// Real starts of the fixture players.
#ifndef _WIN32
#include "pipeline/play.h"

#include <gtest/gtest.h>

#include "pipeline/pipeline_fixture.h"
#include "pipeline/string_table.h"
#include "storage/ini_store.h"

namespace kirvo {
namespace {

using test::Config;
using test::kFixtureBin;

// Every start here runs a real process, so a test sees the outcome through two channels. The
// fixture player writes its arguments to record_, and CMD_DoPlay leaves its traces in state_ and
// prompter_.
class PlayTest : public test::PipelineTest {
protected:
    PlayContext context() { return {state_, prompter_}; }
    // Plays in window mode, so that a start leaves a record to wait on.
    void playCurrent() {
        state_.WindowMode = true;
        std::string configurationFile;
        CMD_DoPlay(configurationFile, context());
    }
    // An empty console is filled in by writeConfig. The options replace the default list of
    // Config, which has no UseGUI entry; with UseGUI at 0 nothing is played.
    Config playerConfig(const std::string& player = kFixtureBin + "record-args") const {
        Config config;
        config.player = player;
        config.options = {{"UseGUI", "1"}, {"UseCUI", "1"}};
        return config;
    }
};

// The compiled file is played only when compiling is on and an extension is set. With UseCUI at 0,
// or with an empty extension, the target file goes to the player instead.
TEST_F(PlayTest, PlaysTheGeneratedFileOrTheTargetItself) {
    temp_.writeFile("songs/song.mid", "music");
    struct Case {
        const char* what;
        const char* useCUI;
        std::string extension;
        std::string played;
    };
    const Case cases[] = {
        {"compiled", "1", "mid", generated()},
        {"no compiler", "0", "mid", state_.TargetFile},
        {"no extension", "1", "", state_.TargetFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A record left by the previous case would satisfy awaitRecord at once, before the new
        // player has written anything.
        std::filesystem::remove(record_);
        Config config = playerConfig();
        config.extension = c.extension;
        config.options = {{"UseGUI", "1"}, {"UseCUI", c.useCUI}};
        useConfig("mml", config);
        playCurrent();
        // The first recorded line is the number of arguments and the rest are the arguments, so
        // "1" followed by the path means a single argument. A timeout gives an empty vector, which
        // fails here too.
        EXPECT_EQ(awaitRecord(), (std::vector<std::string>{"1", c.played}));
    }
    EXPECT_TRUE(prompter_.shown.empty());
}

TEST_F(PlayTest, NothingHappensWhenPlayingIsOffOrTheFileIsMissing) {
    Config off = playerConfig();
    off.options = {{"UseGUI", "0"}, {"UseCUI", "0"}};
    Config notCompiled = playerConfig();  // songs/song.mid does not exist
    // The generated file is missing in this case as well, and that decides it: nothing is shown.
    // MissingPlayerIsReported writes songs/song.mid first and does get a message.
    Config missingPlayer = playerConfig(temp_.path("no-player"));
    for (const Config& config : {off, notCompiled, missingPlayer}) {
        useConfig("mml", config);
        playCurrent();
    }
    // Window mode is on in playCurrent, so a start would have left an entry here. That makes
    // waiting for a record unnecessary.
    EXPECT_TRUE(state_.StartedPrograms.empty());
    EXPECT_TRUE(prompter_.shown.empty());
}

TEST_F(PlayTest, PathWithBlanksReachesThePlayerAsOneArgumentAndIsRecorded) {
    state_.TargetFile = temp_.writeFile("my songs/a b.mml", "cde");
    temp_.writeFile("my songs/a b.mid", "music");
    // The player's path is expanded: $hp$ is the program folder.
    temp_.writeFile("player", "#!/bin/sh\nexec \"" + kFixtureBin + "record-args\" \"$@\"\n");
    // The script is started as a program of its own, so it needs the execute permission.
    std::filesystem::permissions(temp_.path("player"), std::filesystem::perms::owner_all);
    std::string configurationFile = useConfig("mml", playerConfig("$hp$player"));
    state_.WindowMode = true;
    CMD_DoPlay(configurationFile, context());
    EXPECT_EQ(awaitRecord(), (std::vector<std::string>{"1", temp_.path("my songs/a b.mid")}));
    ASSERT_EQ(state_.StartedPrograms.size(), 1u);
    // The name is the last part of the path, and the command is the path after $hp$ has been
    // replaced.
    EXPECT_EQ(state_.StartedPrograms[0].Name, "player");
    EXPECT_EQ(state_.StartedPrograms[0].Command, temp_.path("player"));
}

TEST_F(PlayTest, CommandModeRecordsNothingAndEmptyNameMeansTheCurrentConfiguration) {
    temp_.writeFile("songs/song.mid", "music");
    const std::string path = useConfig("mml", playerConfig());
    std::string configurationFile;
    CMD_DoPlay(configurationFile, context());
    // The empty name passed in comes back as the path of the configuration that was used.
    EXPECT_EQ(configurationFile, path);
    EXPECT_EQ(awaitRecord(), (std::vector<std::string>{"1", generated()}));
    // Checked after the record has arrived, so the list is empty although a player did start.
    EXPECT_TRUE(state_.StartedPrograms.empty());
}

TEST_F(PlayTest, MissingPlayerIsReported) {
    // Without this file the play would end silently before the player is looked at.
    temp_.writeFile("songs/song.mid", "music");
    const std::string player = temp_.path("no-player");
    useConfig("mml", playerConfig(player));
    state_.LanguageOffset = kJapaneseOffset;
    playCurrent();
    ASSERT_EQ(prompter_.shown.size(), 1u);
    // The message is the player's path, a line break and the string in the language that
    // LanguageOffset selects.
    EXPECT_EQ(prompter_.shown[0].text, player + "\n" + LoadResString(307, kJapaneseOffset));
    EXPECT_EQ(prompter_.shown[0].buttons, kButtonsInfoOk);
    EXPECT_EQ(prompter_.shown[0].owner, 0u);
    EXPECT_TRUE(state_.StartedPrograms.empty());
}

TEST_F(PlayTest, AssociatedProgramOpensTheFile) {
    const char* path = std::getenv("PATH");
    // The folder with the fake opener goes in front so that it is found first, and the old search
    // path stays behind it for the commands that scripts call. getenv gives null for an unset
    // variable, hence the fallback to an empty text.
    test::ScopedEnv opener("PATH", std::string(KIRVO_TEST_FIXTURES) + "/bin-xdg:" + (path ? path : ""));
    temp_.writeFile("songs/song.mid", "music");
    Config config = playerConfig(temp_.path("no-player"));  // not used, not reported
    config.options.push_back({"UseAssociated", "1"});
    useConfig("mml", config);
    playCurrent();
    EXPECT_EQ(awaitRecord(), (std::vector<std::string>{"1", generated()}));
    ASSERT_EQ(state_.StartedPrograms.size(), 1u);
    // The record names the opened file, not the opener or the configured player.
    EXPECT_EQ(state_.StartedPrograms[0].Command, generated());
    EXPECT_TRUE(prompter_.shown.empty());
}

TEST_F(PlayTest, AssociatedProgramThatCannotStartIsReported) {
    // No desktop opener on the search path.
    test::ScopedEnv opener("PATH", temp_.path("empty-bin"));
    temp_.writeFile("songs/song.mid", "music");
    Config config = playerConfig(temp_.path("no-player"));
    config.options.push_back({"UseAssociated", "1"});
    useConfig("mml", config);
    playCurrent();
    ASSERT_EQ(prompter_.shown.size(), 1u);
    // The message names the file that could not be opened, while the configured player, also
    // missing, goes unmentioned.
    EXPECT_EQ(prompter_.shown[0].text, generated() + "\n" + LoadResString(509, 0));
    EXPECT_TRUE(state_.StartedPrograms.empty());
}

TEST_F(PlayTest, PlayerChoiceWritesTheCurrentConfiguration) {
    // Toolbar items count from 1 and menu indexes from 0, and the first entry of both is the
    // associated program. With two players, toolbar item 3 and menu index 2 are therefore the
    // second player, and toolbar item 4 and menu index 3 are out of range.
    state_.PlayerList = {{"one", "/players/one", "", "", 1, false, false, 0},
                         {"two", "/players/two", "", "", 1, false, false, 0}};
    struct Case {
        const char* what;
        std::function<void(const std::function<void()>&)> choose;
        const char* useAssociated;
        const char* player;  // the key as left: "untouched" when not written
        int refreshes;
    };
    const Case cases[] = {
        {"toolbar item 1", [&](auto& f) { ChoosePlayerFromToolbar(1, state_, f); }, "1", "untouched", 1},
        {"toolbar item 3", [&](auto& f) { ChoosePlayerFromToolbar(3, state_, f); }, "0", "/players/two", 1},
        {"menu index 0", [&](auto& f) { mnuPlayer_Click(0, state_, f); }, "1", "untouched", 1},
        {"menu index 1", [&](auto& f) { mnuPlayer_Click(1, state_, f); }, "0", "/players/one", 1},
        {"menu index 3", [&](auto& f) { mnuPlayer_Click(3, state_, f); }, "9", "untouched", 0},
        {"toolbar item 4", [&](auto& f) { ChoosePlayerFromToolbar(4, state_, f); }, "9", "untouched", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = useConfig("mml", {});
        // The three marks show which keys a choice writes. A player choice sets both Player and
        // UseAssociated, the associated program sets UseAssociated alone, and an index out of
        // range writes neither and calls no refresh.
        WriteIniString("Configure", "Player", "untouched", file);
        WriteIniString("Option", "UseAssociated", "9", file);
        WriteIniString("Option", "UseGUI", "0", file);
        int refreshes = 0;
        c.choose([&] { ++refreshes; });
        EXPECT_EQ(ReadIniString("Option", "UseAssociated", "", file), c.useAssociated);
        EXPECT_EQ(ReadIniString("Configure", "Player", "", file), c.player);
        EXPECT_EQ(ReadIniString("Option", "UseGUI", "", file), "0");
        EXPECT_EQ(refreshes, c.refreshes);
    }
    // Calling an empty std::function throws, so the callback has to be tested before it is used.
    mnuPlayer_Click(0, state_, {});  // no refresh callback is fine
}

}  // namespace
}  // namespace kirvo

#endif  // _WIN32
