#include "main/program_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pipeline/pipeline_fixture.h"
#include "platform/legacy_text.h"
#include "storage/ini_store.h"
#include "storage/settings_keys.h"

namespace kirvo {
namespace {

using ProgramLists = test::PipelineTest;

// The player list gathered from the configurations goes into the settings
// file in its code page: a player that code page lacks is listed for the run
// but not stored (each start gathers it again), and never stored as "?".
TEST_F(ProgramLists, APlayerTheSettingsCodePageLacksIsListedButNotStored) {
    const std::string katakana = "\xe3\x83\x86", hangul = "\xed\x95\x9c";
    platform::chooseLegacyText(932, false);
    temp_.writeFile("Kirvo.ini", "; \x90\xdd\x92\xe8\r\n[Setting]\r\nLanguage=Japanese\r\n");
    const std::string held = temp_.writeFile("players/" + katakana, "");
    const std::string refused = temp_.writeFile("players/" + hangul, "");
    test::Config first, second;
    first.player = refused;
    second.player = held;
    writeConfig("a", first);
    writeConfig("b", second);
    RebuildPlayerList(state_);
    std::vector<std::string> listed;
    for (const ProgramRecord& player : state_.PlayerList) listed.push_back(player.Command);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{held, refused}));  // in byte order
    EXPECT_EQ(readNumberedList(settings::PlayerCommand, state_.SettingsFile), std::vector<std::string>{held});
    const std::string bytes = test::TempProgramFolder::readFile(state_.SettingsFile);
    EXPECT_EQ(bytes.find('?'), std::string::npos);
    EXPECT_FALSE(platform::isValidUtf8(bytes));
    platform::chooseLegacyText(platform::kAnsiCodePage, false);
}

// Hundreds of configurations are read on several threads: the list is the
// same as one read after the other gives, each player once, in order, only
// those that exist; a stored entry with a macro is looked up expanded.
TEST_F(ProgramLists, ManyConfigurationsGiveEachExistingPlayerOnceInOrder) {
    constexpr int kConfigurations = 900;
    constexpr int kPlayers = 300;
    std::vector<std::string> expected;
    for (int p = 0; p < kPlayers; ++p) {
        const std::string player = temp_.path("players/p" + std::to_string(p));
        if (p % 3 != 0) {
            temp_.writeFile("players/p" + std::to_string(p), "");
            expected.push_back(player);
        }
    }
    for (int i = 0; i < kConfigurations; ++i) {
        test::Config config;
        config.player = temp_.path("players/p" + std::to_string(i % kPlayers));
        writeConfig("c" + std::to_string(i), config);
    }
    writeConfig("silent", {});  // names no player
    WriteIniStrings({iniWrite(settings::PlayerCommand.list, 2), iniWrite(settings::PlayerCommand, 1, "$hp$players/p1"),
                     iniWrite(settings::PlayerCommand, 2, "$hp$players/p3")},  // the second expands to a missing file
                    state_.SettingsFile);
    expected.push_back("$hp$players/p1");
    std::sort(expected.begin(), expected.end());

    RebuildPlayerList(state_);
    std::vector<std::string> listed;
    for (const ProgramRecord& player : state_.PlayerList) listed.push_back(player.Command);
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(readNumberedList(settings::PlayerCommand, state_.SettingsFile), expected);
}

}  // namespace
}  // namespace kirvo
