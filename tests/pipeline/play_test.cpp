// Real starts of the fixture players.
#ifndef _WIN32
#include "pipeline/play.h"

#include <gtest/gtest.h>

#include "pipeline/pipeline_fixture.h"
#include "pipeline/process_runner.h"
#include "platform/legacy_text.h"
#include "platform/text.h"
#include "support/child_process.h"
#include "support/recording_players.h"
#include "pipeline/string_table.h"
#include "storage/ini_store.h"

namespace kirvo {
namespace {

using test::Config;
using test::kFixtureBin;

// Runs CMD_DoPlay on the fixture's program folder with real processes. The player record-args
// writes the number of its arguments and then the arguments to the file named in KIRVO_RECORD, and
// awaitRecord polls for that file because the player runs on its own after the start.
class PlayTest : public test::PipelineTest {
protected:
    // Names no fake for the players, so starts go to the system. PlayerReplacementTest passes its
    // recorder as the third member.
    PlayContext context() { return {state_, prompter_}; }
    // Plays in window mode, so that a start leaves a record to wait on.
    void playCurrent() {
        state_.WindowMode = true;
        // An empty name stands for the current configuration, and the call writes the path it
        // found back into this variable.
        std::string configurationFile;
        CMD_DoPlay(configurationFile, context());
    }
    // UseGUI turns playing on, and UseCUI makes the generated file the one to play. The console is
    // left empty, and writeConfig fills in the fixture's.
    Config playerConfig(const std::string& player = kFixtureBin + "record-args") const {
        Config config;
        config.player = player;
        config.options = {{"UseGUI", "1"}, {"UseCUI", "1"}};
        return config;
    }
};

// The generated file is played only if UseCUI is on and an extension is set; otherwise the player
// gets the target file.
TEST_F(PlayTest, PlaysTheGeneratedFileOrTheTargetItself) {
    // Present in all three cases, so where the target is played, that follows from the
    // configuration and not from a missing generated file.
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
        // A record left by the case before would satisfy awaitRecord at once, before the new
        // player has written anything.
        std::filesystem::remove(record_);
        Config config = playerConfig();
        config.extension = c.extension;
        config.options = {{"UseGUI", "1"}, {"UseCUI", c.useCUI}};
        useConfig("mml", config);
        playCurrent();
        // The leading "1" is the number of arguments the player received.
        EXPECT_EQ(awaitRecord(), (std::vector<std::string>{"1", c.played}));
    }
    EXPECT_TRUE(prompter_.shown.empty());
}

TEST_F(PlayTest, NothingHappensWhenPlayingIsOffOrTheFileIsMissing) {
    Config off = playerConfig();
    off.options = {{"UseGUI", "0"}, {"UseCUI", "0"}};
    Config notCompiled = playerConfig();  // songs/song.mid does not exist
    // The generated file is missing here too, so the absent player goes unreported.
    // MissingPlayerIsReported has the file in place and gets the message.
    Config missingPlayer = playerConfig(temp_.path("no-player"));
    for (const Config& config : {off, notCompiled, missingPlayer}) {
        useConfig("mml", config);
        playCurrent();
    }
    EXPECT_TRUE(state_.StartedPrograms.empty());
    EXPECT_TRUE(prompter_.shown.empty());
}

TEST_F(PlayTest, PathWithBlanksReachesThePlayerAsOneArgumentAndIsRecorded) {
    state_.TargetFile = temp_.writeFile("my songs/a b.mml", "cde");
    // The generated file is looked for beside the target, under the same base name, so it needs
    // the blanks as well.
    temp_.writeFile("my songs/a b.mid", "music");
    // The player's path is expanded: $hp$ is the program folder.
    temp_.writeFile("player", "#!/bin/sh\nexec \"" + kFixtureBin + "record-args\" \"$@\"\n");
    // The script is started by its path, which takes the execute bit.
    std::filesystem::permissions(temp_.path("player"), std::filesystem::perms::owner_all);
    std::string configurationFile = useConfig("mml", playerConfig("$hp$player"));
    state_.WindowMode = true;
    CMD_DoPlay(configurationFile, context());
    EXPECT_EQ(awaitRecord(), (std::vector<std::string>{"1", temp_.path("my songs/a b.mid")}));
    ASSERT_EQ(state_.StartedPrograms.size(), 1u);
    // The name is the last part of the player's path, and the command is the whole path after its
    // macros are expanded.
    EXPECT_EQ(state_.StartedPrograms[0].Name, "player");
    EXPECT_EQ(state_.StartedPrograms[0].Command, temp_.path("player"));
}

TEST_F(PlayTest, CommandModeRecordsNothingAndEmptyNameMeansTheCurrentConfiguration) {
    temp_.writeFile("songs/song.mid", "music");
    const std::string path = useConfig("mml", playerConfig());
    std::string configurationFile;
    // WindowMode is not set here, unlike in playCurrent, and the empty string goes in to be
    // filled.
    CMD_DoPlay(configurationFile, context());
    EXPECT_EQ(configurationFile, path);
    EXPECT_EQ(awaitRecord(), (std::vector<std::string>{"1", generated()}));
    // Checked after the player's record has arrived, so the list is empty although a start did
    // take place.
    EXPECT_TRUE(state_.StartedPrograms.empty());
}

TEST_F(PlayTest, MissingPlayerIsReported) {
    temp_.writeFile("songs/song.mid", "music");
    const std::string player = temp_.path("no-player");
    useConfig("mml", playerConfig(player));
    // A language other than the default shows that the message text follows the state's
    // LanguageOffset.
    state_.LanguageOffset = kJapaneseOffset;
    playCurrent();
    ASSERT_EQ(prompter_.shown.size(), 1u);
    // The message is the player's path, a line break and string 307 in the chosen language.
    EXPECT_EQ(prompter_.shown[0].text, player + "\n" + LoadResString(307, kJapaneseOffset));
    EXPECT_EQ(prompter_.shown[0].buttons, kButtonsInfoOk);
    EXPECT_EQ(prompter_.shown[0].owner, 0u);
    EXPECT_TRUE(state_.StartedPrograms.empty());
}

TEST_F(PlayTest, AssociatedProgramOpensTheFile) {
    const char* path = std::getenv("PATH");
    // The fixture's folder goes in front of the search path, so its opener is found before one of
    // the desktop. PATH may be unset, and building a string from a null pointer would be undefined
    // behaviour.
    test::ScopedEnv opener("PATH", std::string(KIRVO_TEST_FIXTURES) + "/bin-xdg:" + (path ? path : ""));
    temp_.writeFile("songs/song.mid", "music");
    Config config = playerConfig(temp_.path("no-player"));  // not used, not reported
    config.options.push_back({"UseAssociated", "1"});
    useConfig("mml", config);
    playCurrent();
    EXPECT_EQ(awaitRecord(), (std::vector<std::string>{"1", generated()}));
    ASSERT_EQ(state_.StartedPrograms.size(), 1u);
    // The command recorded is the opened file, not the opener that was started for it.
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
    // The message names the file that could not be opened, with string 509, and not the player
    // from the configuration.
    EXPECT_EQ(prompter_.shown[0].text, generated() + "\n" + LoadResString(509, 0));
    EXPECT_TRUE(state_.StartedPrograms.empty());
}

// The toolbar counts from 1 and the menu from 0. In both, the first entry is the associated
// program and the players of the list follow, so toolbar item 3 and menu index 2 both mean the
// second player. A number past the list writes nothing and calls no refresh.
TEST_F(PlayTest, PlayerChoiceWritesTheCurrentConfiguration) {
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
        // Marker values that no choice writes, so a key left alone can be told from one that was
        // written. Choosing the associated program must leave Player as it was, and UseGUI must
        // stay "0" throughout.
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
    mnuPlayer_Click(0, state_, {});  // no refresh callback is fine
}

// A configuration file from the Windows program keeps its code page: a
// player it cannot hold is refused, and neither key of the choice changes.
TEST_F(PlayTest, APlayerTheConfigurationCodePageLacksLeavesTheFile) {
    // Code page 932 has the first character, as the bytes 83 65, and lacks the second.
    const std::string katakana = "\xe3\x83\x86", hangul = "\xed\x95\x9c";
    state_.PlayerList = {{"held", "/players/" + katakana, "", "", 1, false, false, 0},
                         {"refused", "/players/" + hangul, "", "", 1, false, false, 0}};
    platform::chooseLegacyText(932, false);
    const std::string file = useConfig("mml", {});
    // The comment put in front holds bytes that are not valid UTF-8, so the file counts as one in
    // the legacy code page chosen above.
    temp_.writeFile("cfg/mml.ini", "; \x90\xdd\x92\xe8\r\n" + test::TempProgramFolder::readFile(file));
    // An accepted player sets this key to "0", so starting from "1" makes a half-made choice
    // visible in the comparison below.
    WriteIniString("Option", "UseAssociated", "1", file);
    const std::string before = test::TempProgramFolder::readFile(file);
    // Menu index 2 is the second player of the list, the refused one; toolbar item 2 further down
    // is the first. The result carries the character that did not fit and the code page.
    const FileResult refused = mnuPlayer_Click(2, state_, {});
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.character(), hangul);
    EXPECT_EQ(refused.codePage(), 932u);
    EXPECT_EQ(test::TempProgramFolder::readFile(file), before);
    EXPECT_TRUE(ChoosePlayerFromToolbar(2, state_, {}));
    EXPECT_EQ(ReadIniString("Configure", "Player", "", file), "/players/" + katakana);
    EXPECT_EQ(ReadIniString("Option", "UseAssociated", "", file), "0");
    // The name is stored in the file's own encoding, while ReadIniString above gives it back as
    // UTF-8.
    EXPECT_NE(test::TempProgramFolder::readFile(file).find("/players/\x83\x65"), std::string::npos);
    // The chosen code page outlasts this test and would change how later ones read their files.
    // The checks above do not end the test when they fail, so this line is still reached.
    platform::chooseLegacyText(platform::kAnsiCodePage, false);
}

// The parameters are split at blanks outside quotes first, then macros are expanded within each
// argument, and the file goes in last. A blank in a value therefore cannot split an argument:
// $hp$x.cfg becomes the single "/opt/my tools/x.cfg".
TEST(PlayerArguments, SplitBeforeTheMacrosSoThatAPathStaysOneArgument) {
    // A macro's value with a blank; the fake expansion knows no other.
    const auto expand = [](const std::string& text) { return replaceAll(text, "$hp$", "/opt/my tools/"); };
    // Holds characters with a meaning to a shell; they must come out unchanged.
    const std::string song = "/home/me/my songs/a;b&c $(x) `y`.mid";
    struct Case {
        std::string parameters;
        std::vector<std::string> arguments;
    };
    // Quotes group and are dropped, even inside a word: -x"y z"w gives "-xy zw". An empty pair
    // gives an empty argument, while empty parameters give no argument at all.
    const Case cases[] = {
        {"$generated$", {song}},
        {"-Os $generated$", {"-Os", song}},
        {"-i \"$hp$Fluid R3.sf2\" \"$generated$\"", {"-i", "/opt/my tools/Fluid R3.sf2", song}},
        {"--file=$GENERATED$ -c $hp$x.cfg", {"--file=" + song, "-c", "/opt/my tools/x.cfg"}},
        {"$generated$,$generated$", {song + "," + song}},
        {"  -a\t  -b  ", {"-a", "-b"}},
        {"\"\" x", {"", "x"}},
        {"-x\"y z\"w", {"-xy zw"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        EXPECT_EQ(PlayerArguments(c.parameters, song, expand), c.arguments);
    }
    // The file is put in after the macros: a "$hp$" in its path stays.
    EXPECT_EQ(PlayerArguments("$generated$", "/songs/$hp$.mid", expand),
              (std::vector<std::string>{"/songs/$hp$.mid"}));
}

// Swaps the real processes for a recorder that logs starts, ends and releases as text and numbers
// its processes from 1001. This makes the order of the calls checkable without waiting.
class PlayerReplacementTest : public PlayTest {
protected:
    PlayerReplacementTest() {
        state_.WindowMode = true;
        temp_.writeFile("songs/song.mid", "music");
        // An empty file will do, since the player has to exist but the recorder never runs it.
        player_ = temp_.writeFile("players/p", "");
    }
    std::string configure(std::vector<std::pair<std::string, std::string>> options,
                          const std::string& parameters = "") {
        Config config = playerConfig(player_);
        // The two switches that turn playing on come before the options of the case.
        options.insert(options.begin(), {{"UseGUI", "1"}, {"UseCUI", "1"}});
        config.options = options;
        const std::string file = useConfig("mml", config);
        // Written after useConfig, because Config has no field for the parameters and a rewrite of
        // the file would lose the key.
        if (!parameters.empty()) WriteIniString("Configure", "PlayerParameters", parameters, file);
        return file;
    }
    void play() {
        std::string configurationFile;
        CMD_DoPlay(configurationFile, {state_, prompter_, &players_});
    }
    std::vector<ProcessId> recorded() const {
        std::vector<ProcessId> handles;
        for (const ProgramRecord& record : state_.StartedPrograms) handles.push_back(record.ProcessHandle);
        return handles;
    }

    std::string player_;
    test::RecordingPlayers players_;
};

TEST_F(PlayerReplacementTest, APlayEndsTheLastPlaysPlayerFirstUnlessTheConfigurationSaysNot) {
    // Without parameters the generated file is the only argument. The "(group)" mark appears for a
    // player started in window mode, but not in command mode or for an associated program.
    const std::string start = "start " + player_ + " " + generated() + " (group)";
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> options;
        bool firstEndsByItself;
        std::vector<std::string> calls;
        std::vector<ProcessId> records;  // StartedPrograms afterwards
    };
    // In the first case the first play starts 1001. The second play ends and releases it before
    // starting 1002, so one record is left. With PlayerExclusive=0 the second start follows
    // directly and both records stay.
    const Case cases[] = {
        {"no key: one at a time", {}, false, {start, "end 1001", "release 1001", start}, {1002}},
        {"PlayerExclusive=1", {{"PlayerExclusive", "1"}}, false, {start, "end 1001", "release 1001", start}, {1002}},
        // Its record stays for the reaping, which reports a failed start.
        {"ended by itself", {}, true, {start, "end 1001", start}, {1001, 1002}},
        {"PlayerExclusive=0", {{"PlayerExclusive", "0"}}, false, {start, start}, {1001, 1002}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        players_ = {};
        state_.StartedPrograms.clear();
        // Without this reset the first play of a case would try to end the player left over from
        // the case before.
        state_.Playing = {};
        configure(c.options);
        play();
        // Makes the recorder treat the first player as gone. The second play still tries to end
        // it, but nothing is released.
        if (c.firstEndsByItself) players_.runningNow.clear();
        play();
        EXPECT_EQ(players_.calls, c.calls);
        EXPECT_EQ(recorded(), c.records);
        // The latest player is the one remembered, even where the earlier one may go on running.
        EXPECT_EQ(state_.Playing.process, 1002);
        EXPECT_EQ(state_.Playing.file, generated());
    }
    EXPECT_TRUE(prompter_.shown.empty());
}

TEST_F(PlayerReplacementTest, StopEndsThePlayerOnceAndOnlyWhileItRuns) {
    // The log below shows the file without quotes, since they are dropped when the parameters are
    // split.
    configure({}, "-Os \"$generated$\"");
    play();
    EXPECT_TRUE(PlayerRunning(state_, &players_));
    EXPECT_TRUE(StopPlayer(state_, &players_));
    EXPECT_FALSE(PlayerRunning(state_, &players_));
    EXPECT_FALSE(StopPlayer(state_, &players_)) << "nothing left to stop";
    EXPECT_EQ(players_.calls, (std::vector<std::string>{"start " + player_ + " -Os " + generated() + " (group)",
                                                         "end 1001", "release 1001"}));
    EXPECT_TRUE(state_.StartedPrograms.empty());

    // A player that ends by itself is forgotten when that is noticed.
    play();
    players_.runningNow.clear();
    EXPECT_FALSE(PlayerRunning(state_, &players_));
    // PlayerRunning does more than answer: on finding the player gone it clears the remembered
    // process.
    EXPECT_EQ(state_.Playing.process, 0);
}

// A process is remembered as the current player only after a successful window mode start of a
// configured player. If one were remembered in these cases, the second play would log an "end"
// before its start.
TEST_F(PlayerReplacementTest, WhatIsNotAPlayerOfOursIsNeverStopped) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> options;
        bool windowMode;
        bool startFails;
        std::vector<std::string> calls;  // of the second play
    };
    // The opener hands the file over and ends: what it started is not ours.
    const Case cases[] = {
        {"associated program", {{"UseAssociated", "1"}}, true, false, {"start " + generated()}},
        {"command mode", {}, false, false, {"start " + player_ + " " + generated()}},
        {"failed start", {}, true, true, {"start " + player_ + " " + generated() + " (group)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        players_ = {};
        players_.startFails = c.startFails;
        state_.Playing = {};
        state_.WindowMode = c.windowMode;
        prompter_.shown.clear();
        configure(c.options);
        play();
        // Drops the log of the first play, so that the comparison covers the second alone.
        players_.calls.clear();
        play();
        EXPECT_EQ(players_.calls, c.calls);
        EXPECT_EQ(state_.Playing.process, 0);
    }
    // The messages are cleared at the start of each case, so these two come from the two plays of
    // the last one, the failed start.
    ASSERT_EQ(prompter_.shown.size(), 2u) << "each failed start is said";
    EXPECT_EQ(prompter_.shown[0].text, player_ + "\n" + LoadResString(307, 0));
}

// The process id a fixture wrote to path, once it is there; 0 after 10 s.
ProcessId awaitPid(const std::string& path) {
    // The steady clock keeps the limit at ten seconds even if the system time is changed
    // meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (std::filesystem::exists(path)) return std::stoi(test::TempProgramFolder::readFile(path));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

// A real player that starts a program of its own: a play and a stop end both,
// and neither end is taken for a failed start.
TEST_F(PlayTest, ARealPlayerIsEndedWithWhatItStartedAndNotReportedAsFailed) {
    state_.WindowMode = true;
    temp_.writeFile("songs/song.mid", "music");
    const std::string file = useConfig("mml", playerConfig(kFixtureBin + "long-job"));
    // Each play gets a folder of its own, so process ids from the first cannot be mistaken for
    // those of the second. Waiting for both files means that the player and the program it started
    // are up before the test goes on.
    const auto playInto = [&](const std::string& folder) {
        std::filesystem::create_directories(temp_.path(folder));
        WriteIniString("Configure", "PlayerParameters", "\"" + temp_.path(folder) + "\"", file);
        std::string configurationFile;
        CMD_DoPlay(configurationFile, context());
        return std::make_pair(awaitPid(temp_.path(folder + "/job.pid")),
                              awaitPid(temp_.path(folder + "/sleep.pid")));
    };
    const auto [firstPlayer, firstSleep] = playInto("first");
    // This play must end the first player together with its child before the checks below, which
    // do not wait.
    const auto [secondPlayer, secondSleep] = playInto("second");
    EXPECT_FALSE(test::processRunning(firstPlayer));
    EXPECT_FALSE(test::processRunning(firstSleep));
    EXPECT_TRUE(test::processRunning(secondPlayer));
    EXPECT_TRUE(test::processRunning(secondSleep));
    EXPECT_TRUE(StopPlayer(state_));
    EXPECT_FALSE(test::processRunning(secondPlayer));
    EXPECT_FALSE(test::processRunning(secondSleep));
    // Reaping returns the programs whose start failed. Players ended on purpose must not be among
    // them, and their records are already gone.
    EXPECT_TRUE(ReapStartedPrograms(state_).empty());
    EXPECT_TRUE(state_.StartedPrograms.empty());
}

}  // namespace
}  // namespace kirvo

#endif  // _WIN32
