#include "platform/hand_over.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace kirvo::platform {
namespace {

TEST(CommandLineAfterProgram, DropsTheProgramPath) {
    EXPECT_EQ(commandLineAfterProgram(R"("C:\Program Files\Kirvo\kirvo.exe" -play a)"), " -play a");
    EXPECT_EQ(commandLineAfterProgram("kirvo.exe\t-play"), "\t-play");
    EXPECT_EQ(commandLineAfterProgram("kirvo.exe"), "");
    EXPECT_EQ(commandLineAfterProgram(R"("unclosed path)"), "");
    EXPECT_EQ(commandLineAfterProgram(R"("kirvo.exe"-play)"), "-play");
}

// The windowed program must read the arguments this run read, so the text
// after its path is this run's argument text to the byte, however oddly it
// is quoted or spaced, and its own path is one token even with blanks in it.
TEST(HandOverCommandLine, KeepsTheArgumentTextAsTyped) {
    const char* const programs[] = {R"(C:\Kirvo\kirvo-gui.exe)", R"(C:\Program Files\Kirvo 2\kirvo-gui.exe)",
                                    "Z:\\home\\user\\\xe6\x9b\xb2\\kirvo-gui.exe"};
    const char* const texts[] = {
        "",
        " song.mml",
        R"( -compilenow "C:\My Music\song.mml" -play)",
        "\t-play  \t a.mml   ",
        R"( -preset="my cfg" "a  b.mml")",
        R"( "unclosed quote -showlog)",
        R"( "a b""c d" \"e\")",
        R"("right after the path")",
        " \xe6\x9b\xb2.mml",
    };
    for (const char* program : programs) {
        for (const char* text : texts) {
            const std::string line = handOverCommandLine(program, text);
            EXPECT_EQ(line.rfind("\"" + std::string(program) + "\"", 0), 0u) << line;
            EXPECT_EQ(commandLineAfterProgram(line), text) << line;
        }
    }
}

#ifndef _WIN32
TEST(HandOverRun, TheProgramTakesTheProcessAndItsExitStatus) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The program gets argv as it is, argv[0] included.
        char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                        const_cast<char*>("[ \"$0\" = sh ] && exit 7; exit 1"), nullptr};
        handOverRun("/bin/sh", argv);
        ::_exit(99);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
}

TEST(HandOverRun, AProgramThatCannotStartLeavesTheRunHere) {
    char* argv[] = {const_cast<char*>("kirvo"), nullptr};
    EXPECT_EQ(handOverRun("/nonexistent/kirvo-gui", argv), std::nullopt);
    EXPECT_EQ(rawArgumentText(), std::nullopt);
}
#endif

}  // namespace
}  // namespace kirvo::platform
