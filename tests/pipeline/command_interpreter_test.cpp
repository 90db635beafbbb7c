/*
 * Checks which character unsafeScriptCharacter reports in a path for a POSIX shell and for
 * cmd.exe, or that it reports none.
 */
#include "pipeline/command_interpreter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kirvo {
namespace {

TEST(CommandInterpreter, UnsafeScriptCharactersPerInterpreter) {
    struct Case {
        std::string path;
        CommandInterpreter interpreter;
        std::optional<char> expected;
    };
    // The reported characters are those that double quotes do not tame. Within them a shell still
    // expands $ and backticks and reads a backslash as an escape, while cmd.exe still expands %.
    // So % passes for the shell, and $, the backtick and the backslash pass for cmd.exe. A double
    // quote or a line break is reported for both.
    const Case cases[] = {
        {"/home/u/my songs/a-b_c (1)!&;|<>*?'%.mml", CommandInterpreter::PosixShell, std::nullopt},
        {"/a/$HOME/x.mml", CommandInterpreter::PosixShell, '$'},
        {"/a/`id`.mml", CommandInterpreter::PosixShell, '`'},
        {"/a/\"b.mml", CommandInterpreter::PosixShell, '"'},
        {"/a/b\\c.mml", CommandInterpreter::PosixShell, '\\'},
        {"/a/b\nc.mml", CommandInterpreter::PosixShell, '\n'},
        {"/a/b\rc.mml", CommandInterpreter::PosixShell, '\r'},
        {"C:\\My Songs\\a$b`c (1)&^!.mml", CommandInterpreter::WindowsCmd, std::nullopt},
        {"C:\\a\\%PATH%.mml", CommandInterpreter::WindowsCmd, '%'},
        {"C:\\a\\\"b.mml", CommandInterpreter::WindowsCmd, '"'},
        {"C:\\a\\b\nc.mml", CommandInterpreter::WindowsCmd, '\n'},
        {"C:\\a\\b\rc.mml", CommandInterpreter::WindowsCmd, '\r'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unsafeScriptCharacter(c.path, c.interpreter), c.expected) << c.path;
    }
}

}  // namespace
}  // namespace kirvo
