#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/launcher_fixture.h"

namespace kirvo {
namespace {

using LauncherHelp = test::LauncherTest;

#ifndef _WIN32
TEST_F(LauncherHelp, OpensTheHelpFileBesideTheProgramElseShowsAbout) {
    std::string searchPath = KIRVO_TEST_FIXTURES "/bin-xdg";
    if (const char* path = std::getenv("PATH")) searchPath.append(":").append(path);
    const test::ScopedEnv opener("PATH", searchPath);
    Launcher& launcher = loaded();

    launcher.CMD_ShowHelp();
    EXPECT_EQ(view_.calls, std::vector<std::string>{"about"});
    EXPECT_TRUE(state_.StartedPrograms.empty());

    // The desktop's opener gets the document alone, and the launcher keeps it
    // among the programs it may end at exit.
    const std::string help = temp_.writeFile("Kirvo.CHM", "help");
    view_.calls.clear();
    launcher.CMD_ShowHelp();
    EXPECT_EQ(awaitRecord(), (std::vector<std::string>{"1", help}));
    EXPECT_TRUE(view_.calls.empty()) << "no About window beside the help";
    ASSERT_EQ(state_.StartedPrograms.size(), 1u);
    EXPECT_EQ(state_.StartedPrograms[0].Command, help);
    EXPECT_NE(state_.StartedPrograms[0].ProcessHandle, 0);
}
#endif

}  // namespace
}  // namespace kirvo
