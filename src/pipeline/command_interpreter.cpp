/*
 * Holds what differs between cmd.exe and /bin/sh when a compile's script is named, paused,
 * encoded, checked and run. The text functions choose by their interpreter argument, while
 * DosCommandCreate is fixed to the platform it is built for. The script file must be written
 * before DosCommandCreate is called, since it passes on only the path.
 */
#include "pipeline/command_interpreter.h"

#include <cstdlib>
#include <string_view>

#include "platform/legacy_text.h"
#include "storage/file_utils.h"
#include "storage/paths.h"
#include "storage/program_paths.h"
#include "storage/settings_keys.h"

namespace kirvo {

std::string scriptFileName(CommandInterpreter interpreter) {
    return std::string(kProgramTitle) + (interpreter == CommandInterpreter::WindowsCmd ? ".bat" : ".sh");
}

std::string pauseLine(CommandInterpreter interpreter) {
    if (interpreter == CommandInterpreter::WindowsCmd) return "pause";
    return "printf 'Press Enter to continue . . . '; read _";
}

std::string scriptFileBytes(const std::string& script) {
    return platform::utf8ToLegacy(script, platform::kOemCodePage);  // POSIX: unchanged
}

std::optional<char> unsafeScriptCharacter(const std::string& path, CommandInterpreter interpreter) {
    // Each set holds what stays special inside double quotes, so a space or an ampersand passes.
    // For sh, /songs/a$b.mml gives '$'; for cmd the same path gives nullopt.
    const std::string_view unsafe =
        interpreter == CommandInterpreter::WindowsCmd ? std::string_view("\"%\r\n") : std::string_view("$`\"\\\r\n");
    const auto found = path.find_first_of(unsafe);
    if (found == std::string::npos) return std::nullopt;
    return path[found];
}

ShellResult DosCommandCreate(const std::string& configurationFile, const std::string& scriptFile,
                             WindowHandle owner, bool step, const EventPump& pump, const CompileStop* stop) {
    // Step mode overrides the configured window state, because its pause lines need a console the
    // user can see.
    const int show = step ? platform::kShowNormal
                          : ShowCommandFromState(readInt(configuration::CUIWindowState, configurationFile));
#ifdef _WIN32
    // The folder of COMSPEC is dropped: the shell's search finds the interpreter.
    const char* comspec = std::getenv("COMSPEC");
    const std::string program = FileName(comspec ? comspec : "");
    const std::string parameters = "/C " + ShortPath(scriptFile);
#else
    const std::string program = "/bin/sh";
    const std::string parameters = scriptFile;
#endif
    clsExecute runner;
    // Waiting is what lets the caller look at the script's results straight after the return. A
    // null stop means the run cannot be stopped early.
    return runner.ShellX({.program = program,
                          .parameters = parameters,
                          .showCommand = show,
                          .owner = owner,
                          .wait = true,
                          .pump = pump,
                          .console = true,
                          .stop = stop});
}

}  // namespace kirvo
