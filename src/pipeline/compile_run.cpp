#include "pipeline/compile_run.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "pipeline/command_interpreter.h"
#include "pipeline/configured_log_messages.h"
#include "pipeline/file_filter.h"
#include "pipeline/log_text.h"
#include "pipeline/macros.h"
#include "pipeline/play.h"
#include "pipeline/required_tools.h"
#include "pipeline/string_ids.h"
#include "pipeline/string_table.h"
#include "pipeline/unexpected_error.h"
#include "platform/legacy_text.h"
#include "platform/text.h"
#include "storage/file_utils.h"
#include "storage/ini_store.h"
#include "storage/paths.h"
#include "storage/program_paths.h"
#include "storage/settings_keys.h"

namespace kirvo {

namespace {

constexpr std::string_view kConvertingPrefix = "Now Converting to ";
constexpr std::string_view kTempMacro = "$temp$";

enum class Form { Window, Command };

// compileSteps refused the run with a message: nothing ran, nothing to play.
constexpr std::int32_t kRefusedBeforeRunning = -1;

// The first line of script that the console's code page cannot hold. cmd.exe
// would read a "?" in place of each missing character, and "?" is a
// wildcard: a del of such a name takes other files.
std::optional<std::string> lineOutsideConsoleCodePage(const std::string& script) {
    if (platform::codePageHolds(script, platform::kOemCodePage)) return std::nullopt;
    std::size_t start = 0;
    while (start < script.size()) {
        const std::size_t end = std::min(script.find('\n', start), script.size());
        const std::string line = script.substr(start, end - start);
        if (!platform::codePageHolds(line, platform::kOemCodePage)) return line;
        start = end + 1;
    }
    return script;
}

// A line break would be invisible between the quotes of the message.
std::string characterName(char c) {
    if (c == '\r') return "CR";
    if (c == '\n') return "LF";
    return std::string(1, c);
}

class CompileRun {
public:
    CompileRun(CompileContext& context, Form form, std::string configurationFile, bool play)
        : context_(context), form_(form), configurationFile_(std::move(configurationFile)), play_(play) {}

    // The compile proper; unexpected errors are reported here and give 0.
    std::int32_t run() {
        std::int32_t code = kCompileOk;
        if (const auto error = catchUnexpected([&] { code = compile(); })) {
            decision_.reset();
            reportUnexpected(context_, form_, *error);
            return kCompileOk;
        }
        return code;
    }

    static void reportUnexpected(CompileContext& context, Form form, const UnexpectedError& error) {
        if (form == Form::Window) {
            context.prompter.ShowErrorMessage(context.owner, error.number, error.description, "Compile");
        } else {
            context.prompter.MsgBoxCheck(
                0, error.description + " (errorcode:" + std::to_string(error.number) + ")", kButtonsInfoOk);
        }
    }

private:
    bool windowForm() const { return form_ == Form::Window; }
    const std::string& target() const { return context_.state.TargetFile; }
    std::string text(int id) const { return LoadResString(id, context_.state.LanguageOffset); }

    void tell(const std::string& message) {
        decision_.reset();  // a message box lets events in
        context_.prompter.MsgBoxCheck(windowForm() ? context_.owner : 0, message, kButtonsInfoOk);
    }

    std::int32_t compile() {
        // Everything up to the script's start is one decision: each file it
        // reads is read once.
        decision_.emplace();
        const std::string& c = configurationFile_;
        context_.state.CompileConfiguration = c;
        if (!blnFileExists(c)) {
            tell(c + "\n" + text(strings::kConfigurationMissing));
            return kCompileOk;
        }
        // Read as defaults, such a file would skip the compile and call it a
        // success.
        if (const FileResult readable = IniFileReadable(c); !readable) {
            tell(c + "\n" + text(strings::kConfigurationUnreadable) + readable.error().message());
            return kCompileOk;
        }
        ext_ = readString(configuration::Extension, c);
        generated_ = ChangeExtension(target(), ext_);
        if (!namesFit()) {
            tell(target() + "\n" + text(strings::kTargetPathTooLong) + std::to_string(PathLimit()));
            return kCompileOk;
        }
        if (windowForm() && context_.hooks) {
            context_.hooks->showStatus(std::string(kConvertingPrefix) + FileName(generated_));
        }
        consoleFolder_ = FolderOf(ExpandSystemMacros(readString(configuration::Console, c)));
        bool compiled = false;
        if (readFlag(configuration::UseCUI, c)) {
            if (const auto stop = checkBeforeCompile()) {
                tell(*stop);
                return kCompileOk;
            }
            const std::int32_t code = compileSteps();
            if (code == kRefusedBeforeRunning) return kCompileOk;
            judged_ = true;
            if (code != kCompileOk) {
                if (windowForm() && context_.hooks) context_.hooks->ShowResult(code);
                return code;
            }
            compiled = true;
        }
        decision_.reset();
        playStep(compiled);
        return kCompileOk;
    }

    // The target and every name made from it are whole paths the system
    // takes: a name cut short would be a file of the current folder.
    bool namesFit() const {
        for (const std::string& name : {target(), generated_, LogFilePath(target())}) {
            if (name.empty() || name.size() > PathLimit()) return false;
        }
        return true;
    }

    // The message that stops the run before anything is written, if any.
    std::optional<std::string> checkBeforeCompile() {
        if (!blnIsDirectory(consoleFolder_)) return text(strings::kConsoleFolderMissing);
        // The message is made only to be shown: a run that goes on reads no text.
        if (const RequiredTools tools = FindRequiredTools(configurationFile_, consoleFolder_); tools.count > 0) {
            return RequiredToolsMessage(tools.count, tools.missing, context_.state.LanguageOffset);
        }
        // The target path goes into the script as it is: refuse one that
        // could break out of the script's quoting and run as commands.
        if (const auto unsafe = unsafeScriptCharacter(target())) {
            return text(strings::kUnsafeTargetPath) + "\"" + characterName(*unsafe) + "\"";
        }
        // A FIFO would block the compiler for ever, a device feed it endless data.
        if (!isRegularFile(target())) return target() + "\n" + text(strings::kTargetNotRegular);
        // Writing the script must not overwrite the song.
        if (isSameFile(scriptFile_, target())) return target() + "\n" + text(strings::kTargetIsTheScript);
        // Nor must the files the run's own contract names: the script writes
        // the log, the compiler the generated file.
        if (isSameFile(LogFilePath(target()), target())) return target() + "\n" + text(strings::kTargetIsTheLog);
        if (isSameFile(generated_, target())) return target() + "\n" + text(strings::kTargetIsTheGenerated);
        return std::nullopt;
    }

    // Old results go before a short-named run; a short name may still reach
    // the song itself.
    bool deleteOldResult(const std::string& path) const {
        return !isSameFile(path, target()) && blnDeleteFile(path);
    }

    std::int32_t compileSteps() {
        const std::string& c = configurationFile_;
        std::int64_t oldTime = FileModificationTime(generated_).value_or(0);

        std::string script = readNumberedLines(configuration::ScriptLine, c);

        // A target the console's code page cannot hold runs on its short name.
        const bool shortNames = FileName(target()).find(' ') != std::string::npos ||
                                readFlag(configuration::ForceShortName, c) ||
                                !platform::codePageHolds(target(), platform::kOemCodePage);

        // The window form names the current configuration by "".
        std::string macroConfiguration = windowForm() ? std::string() : c;
        script = ExpandMacros(script, {.shortFolders = true, .shortNames = shortNames}, macroConfiguration, target(),
                              context_.state.SettingsFile);
        // Without a short name such a name stays: refused before anything is
        // deleted or run.
        if (const auto line = lineOutsideConsoleCodePage(script)) {
            tell(text(strings::kNameOutsideConsoleCodePage) + *line);
            return kRefusedBeforeRunning;
        }

        if (shortNames) {
            const std::string shortTarget = ShortPath(target());
            deleteOldResult(ChangeExtension(shortTarget, "LOG"));
            if (deleteOldResult(ChangeExtension(shortTarget, ext_))) oldTime = 0;
        }

        const bool step = windowForm() && readFlag(configuration::StepModeInCompile, c);
        if (step) script = replaceAll(script, "\n", "\n" + pauseLine() + "\n");

        std::optional<std::string> temp;
        if (containsNoCase(script, kTempMacro)) {
            const std::string candidate = NewTempName(consoleFolder_);
            // All of MML000 to MML999 taken: none of them may be deleted, so
            // the script runs with $temp$ left as written.
            if (!blnFileExists(candidate)) {
                script = replaceAllNoCase(script, kTempMacro, FileName(candidate));
                temp = candidate;
            }
        }

        if (const FileResult written = WriteTextFile(scriptFile_, scriptFileBytes(script)); !written) {
            throw FileError(written.error(), scriptFile_);
        }
        decision_.reset();  // the wait lets events in, and what comes after reads afresh
        const ShellResult ran =
            DosCommandCreate(c, scriptFile_, windowForm() ? context_.owner : 0, step, context_.pump, context_.stop);
        if (temp) blnDeleteFile(*temp);
        // Whatever a stopped script left behind is not a result.
        if (ran.stopped) return kCompileStopped;

        if (shortNames) {
            blnRenameShortToLong("log", target());
            if (!blnRenameShortToLong(ext_, target())) return kCompileError;
        }
        // Some compilers report an error and still write their output.
        if (readFlag(configuration::DetectErrorInLog, c) && logReportsAnError()) return kCompileError;
        if (readFlag(configuration::DetectError, c)) {
            const auto length = FileLength(generated_);
            if (!length) return kCompileError;
            if (*length == 0) return kCompileEmptyOutput;
            if (FileModificationTime(generated_).value_or(0) == oldTime) return kCompileError;
        }
        return kCompileOk;
    }

    bool logReportsAnError() { return logErrors() > 0; }

    // The count of errors the target's log reports, read once a run.
    int logErrors() {
        if (!logErrors_) {
            const LogMessageMatcher matcher = ConfigurationMessageMatcher(
                configurationFile_, context_.state, context_.prompter, windowForm() ? context_.owner : 0);
            logErrors_ = static_cast<int>(TargetLogMessages(target(), matcher).errors);
        }
        return *logErrors_;
    }

    void playStep(bool compiled) {
        const PlayContext playContext{context_.state, context_.prompter, context_.players};
        if (!windowForm()) {
            if (play_) {
                std::string c = configurationFile_;
                CMD_DoPlay(c, playContext);
            }
            return;
        }
        CompileHooks* hooks = context_.hooks;
        if (compiled && hooks) {
            hooks->ViewChange_LogView(blnFileExists(LogFilePath(target())));
            // A verdict of an earlier run must not stay on screen.
            if (readFlag(settings::AutoClose, context_.state.SettingsFile)) {
                hooks->hideLogWindow();
            } else {
                hooks->refreshLogWindow();
            }
        }
        if (readFlag(configuration::UseGUIAfterCompile, configurationFile_)) {
            std::string current;
            CMD_DoPlay(current, playContext);
        }
        if (hooks) hooks->ViewUpdate();
    }

public:
    // The script ran and its outcome was judged.
    bool judged() const { return judged_; }
    // For a compile error, the errors its log reports; none when it names none.
    std::optional<int> reportedErrors(std::int32_t code) {
        if (code != kCompileError) return std::nullopt;
        const int errors = logErrors();
        return errors > 0 ? std::optional<int>(errors) : std::nullopt;
    }

private:
    CompileContext& context_;
    Form form_;
    bool judged_ = false;
    std::optional<int> logErrors_;
    std::string configurationFile_;
    bool play_;
    std::string ext_;
    std::string generated_;
    std::string consoleFolder_;
    std::optional<IniReadScope> decision_;
    // Kirvo.sh (Kirvo.bat) in the program folder, derived once per run.
    const std::string scriptFile_ = ProgramFolder() + scriptFileName();
};

// A preset named in another letter case than its file's (-preset=MINE for
// cfg/mine.ini): the one file whose name matches ignoring case, when there is
// exactly one; else the preset as named.
std::string presetFile(const std::string& preset) {
    if (preset.empty() || blnFileExists(preset)) return preset;
    std::vector<std::string> names;
    ListFiles(FolderOf(preset) + "*", names, false);
    std::optional<std::string> match;
    for (const std::string& name : names) {
        if (!equalsNoCase(name, FileName(preset))) continue;
        if (match) return preset;
        match = FolderOf(preset) + name;
    }
    return match.value_or(preset);
}

// The configuration of a command-mode run; nullopt when the user declined.
std::optional<std::string> commandModeConfiguration(const std::string& file, const std::string& namedPreset,
                                                    CompileContext& context) {
    const std::string preset = presetFile(namedPreset);
    if (blnFileExists(preset)) return preset;
    if (!preset.empty()) {
        const std::string question =
            FileName(preset) + LoadResString(strings::kPresetMissingQuestion, context.state.LanguageOffset);
        if (context.prompter.MsgBoxCheck(0, question, kButtonsInfoYesNo) != kAnswerYes) return std::nullopt;
    }
    return ConfigurationForFile(file, context.state.SettingsFile);
}

}  // namespace

std::string ConfigurationForFile(const std::string& file, const std::string& settingsFile) {
    const IniReadScope choice;
    std::string name;
    if (lngGetConfigByExtension(file, name, settingsFile) == kFilterConfigurationFound) return ConfigurationFile(name);
    return ConfigurationPath(true, settingsFile);
}

std::int32_t DoCompile2(const std::string& file, const std::string& preset, bool play, CompileContext& context) {
    std::optional<std::string> configurationFile;
    if (const auto error = catchUnexpected([&] { configurationFile = commandModeConfiguration(file, preset, context); })) {
        CompileRun::reportUnexpected(context, Form::Command, *error);
        return kCompileOk;
    }
    if (!configurationFile) return kCompileOk;
    return CompileRun(context, Form::Command, *configurationFile, play).run();
}

void CMD_DoCompile(CompileContext& context, bool& Compiling) {
    const auto showStatus = [&](const std::string& text) {
        if (context.hooks) context.hooks->showStatus(text);
    };
    // Read when shown: the current configuration may change during the wait.
    const auto configurationName = [&] { return ConfigurationPath(false, context.state.SettingsFile); };
    if (!blnFileExists(context.state.TargetFile)) {
        showStatus(configurationName());
        return;
    }
    if (Compiling) return;
    // Said where watch mode's user looks; the file may be a song again later.
    if (!isRegularFile(context.state.TargetFile)) {
        showStatus(LoadResString(strings::kTargetNotRegular, context.state.LanguageOffset));
        return;
    }
    Compiling = true;
    // A click on the stop button after the last run must not stop this one.
    if (context.stop) context.stop->reset();
    if (context.hooks) context.hooks->compileRunning(true);
    CompileRun run(context, Form::Window, ConfigurationPath(true, context.state.SettingsFile), false);
    const std::int32_t code = run.run();
    Compiling = false;
    showStatus(configurationName());
    if (context.hooks && run.judged()) context.hooks->compileJudged(code, run.reportedErrors(code));
    if (context.hooks) context.hooks->compileRunning(false);
}

bool blnRenameShortToLong(const std::string& ext, const std::string& targetFile) {
    const std::string shortTarget = ShortPath(targetFile);
    const std::string shortFile = ChangeExtension(shortTarget, ext);
    if (!blnFileExists(shortFile)) return false;
    // Without "~" the short and the long name are the same file.
    if (FileName(shortTarget).find('~') == std::string::npos) return true;
    const std::string longFile = ChangeExtension(targetFile, ext);
    // A "~" of the long name's own (or an 8.3 name given as the target) makes
    // both names one file: deleting the long one would lose the result. And a
    // result named like the target is the song itself, never to be replaced.
    if (isSameFile(shortFile, longFile) || isSameFile(shortFile, targetFile) || isSameFile(longFile, targetFile)) {
        return true;
    }
    blnDeleteFile(longFile);
    return blnMoveFile(shortFile, longFile);
}

}  // namespace kirvo
