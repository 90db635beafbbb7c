#include "main/program_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pipeline/pipeline_fixture.h"
#include "platform/legacy_text.h"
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

}  // namespace
}  // namespace kirvo
