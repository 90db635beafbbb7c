#pragma once

// The command interpreter that runs a compile's script: cmd.exe with a BAT
// file on Windows, /bin/sh with a shell script elsewhere. The text rules of
// both take the interpreter as a parameter so that each is tested anywhere.

#include <optional>
#include <string>

#include "pipeline/process_runner.h"
#include "storage/app_state.h"

namespace kirvo {

enum class CommandInterpreter { WindowsCmd, PosixShell };

#ifdef _WIN32
inline constexpr CommandInterpreter kNativeInterpreter = CommandInterpreter::WindowsCmd;
#else
inline constexpr CommandInterpreter kNativeInterpreter = CommandInterpreter::PosixShell;
#endif

// "Kirvo.bat" or "Kirvo.sh": the script file in the program folder.
std::string scriptFileName(CommandInterpreter interpreter = kNativeInterpreter);

// The line step mode puts after every script line: it waits for the user.
std::string pauseLine(CommandInterpreter interpreter = kNativeInterpreter);

// The script as the native interpreter reads it: cmd.exe reads a batch file
// in its console's code page, /bin/sh reads UTF-8.
std::string scriptFileBytes(const std::string& script);

// The first character of path that could end a double-quoted word of the
// interpreter's language (and so run text of the path as commands), or
// nullopt when there is none. sh: $ ` " \ CR LF; cmd: " % CR LF.
std::optional<char> unsafeScriptCharacter(const std::string& path,
                                          CommandInterpreter interpreter = kNativeInterpreter);

// Runs the script file through the interpreter and returns when it has
// ended, or once stop is requested (the script and everything it started are
// then ended, and the result says stopped); the pump keeps the user interface
// alive meanwhile. step shows the console in a normal window; else the
// configuration's CUIWindowState decides. Nothing is recorded in
// StartedPrograms.
ShellResult DosCommandCreate(const std::string& configurationFile, const std::string& scriptFile,
                             WindowHandle owner, bool step, const EventPump& pump,
                             const CompileStop* stop = nullptr);

}  // namespace kirvo
