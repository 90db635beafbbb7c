#include "pipeline/process_runner.h"

#include <cctype>
#include <chrono>
#include <optional>
#include <utility>

#include "platform/legacy_text.h"
#include "platform/stop_request.h"
#include "platform/text.h"
#include "storage/file_utils.h"
#include "storage/paths.h"

namespace kirvo {
namespace {

constexpr int kWaitStepMs = 100;
// How long a program being stopped may take to end before it is killed.
constexpr int kStopGraceMs = 2000;

// The programs ShellX waits for right now (the user-interface thread alone
// waits, so no lock).
std::vector<ProcessId> waitedPrograms;

class WaitedProgram {
public:
    explicit WaitedProgram(ProcessId process) : process_(process) { waitedPrograms.push_back(process); }
    ~WaitedProgram() { std::erase(waitedPrograms, process_); }
    WaitedProgram(const WaitedProgram&) = delete;
    WaitedProgram& operator=(const WaitedProgram&) = delete;

private:
    ProcessId process_;
};

// "http://...", "mailto:..."; a scheme of one letter is a Windows drive.
bool looksLikeUrl(const std::string& text) {
    const auto colon = text.find(':');
    if (colon == std::string::npos || colon < 2) return false;
    if (!std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

// What the shell's "open" does: run a program, open anything else that exists.
std::optional<ProcessId> shellOpen(const platform::SpawnRequest& request) {
    if (platform::findProgram(request.program)) return platform::spawnProgram(request);
    if (blnPathExists(request.program) || looksLikeUrl(request.program)) {
        return platform::openWithAssociatedProgram(request.program, request.showCommand, request.owner,
                                                   request.keepErrorOutput);
    }
    return std::nullopt;
}

}  // namespace

int ShowCommandFromState(int windowState) {
    switch (windowState) {
    case 2:
        return platform::kShowMinimized;
    case 3:
        return platform::kShowMaximized;
    default:
        return platform::kShowNormal;
    }
}

std::vector<std::string> TemplateWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord) words.push_back(std::exchange(word, {}));
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(std::move(word));
    return words;
}

std::string QuotedArgument(const std::string& argument) {
#ifdef _WIN32
    if (argument.empty() || argument.find(' ') != std::string::npos) return "\"" + argument + "\"";
#endif
    return argument;
}

std::vector<std::string> ParameterArguments(const std::string& parameters) {
    if (parameters.empty()) return {};
    return {QuotedArgument(parameters)};
}

std::vector<std::string> QuotedArguments(const std::vector<std::string>& arguments) {
    std::vector<std::string> quoted;
    quoted.reserve(arguments.size());
    for (const std::string& argument : arguments) quoted.push_back(QuotedArgument(argument));
    return quoted;
}

ShellResult clsExecute::ShellX(const ShellRequest& request) {
    // A stop request (Ctrl+C, SIGTERM) that comes while the program starts is
    // recorded from before the start: taken as it comes, it would end this
    // program and leave the one started running. The wait acts on it.
    std::optional<platform::StopRequestWatch> stopRequests;
    if (request.wait) stopRequests.emplace();
    // What we wait for leads a process group of its own, so that stopping it
    // reaches everything it has started.
#ifdef _WIN32
    const bool ownGroup = request.wait;
#else
    const bool ownGroup = request.wait || request.ownProcessGroup;
#endif
    std::optional<ProcessId> started;
    if (request.documentOnly) {
        started = platform::openWithAssociatedProgram(request.program, request.showCommand, request.owner,
                                                      request.keepErrorOutput);
    } else {
        started = shellOpen(
            {request.program,
             request.arguments.empty() ? ParameterArguments(request.parameters) : QuotedArguments(request.arguments),
             request.workingFolder, request.showCommand, request.console, request.owner, ownGroup,
             request.keepErrorOutput});
    }
    if (!started && !request.documentOnly) {
        // The plain start: the path alone in a normal window, in the current folder.
        started = platform::spawnProgram(
            {request.program, {}, "", platform::kShowNormal, request.console, 0, ownGroup, request.keepErrorOutput});
    }
    ShellResult result;
    if (!started) return result;
    result.started = true;
    result.handle = *started;
    if (request.wait) {
        result.stopped = waitForProcess(*started, result.exitCode, request.pump, request.stop);
        platform::releaseProcess(*started);
    }
    return result;
}

bool clsExecute::waitForProcess(ProcessId process, int& exitCode, const EventPump& pump,
                                const CompileStop* stop) const {
    exitCode = platform::kStillActive;
    const platform::StopRequestWatch stopRequests;
    const WaitedProgram waited(process);
    while (!Terminated) {
        // Asked to stop (Ctrl+C, SIGTERM): what runs is ended first, so that
        // nothing of it goes on writing files after this program has gone.
        if (const int signalNumber = platform::requestedStopSignal()) {
            EndWaitedPrograms();
            platform::exitForStopRequest(signalNumber);
        }
        int code = 0;
        // The user stopped it (a click the pump delivered). A program that
        // had ended by itself meanwhile was not stopped: its wait ends below.
        if (stop && stop->requested() && platform::endProcessGroup(process, kStopGraceMs)) {
            if (platform::waitForExit(process, 0, code) == platform::WaitResult::Exited) exitCode = code;
            return true;
        }
        const platform::WaitResult result = platform::waitForExit(process, kWaitStepMs, code);
        if (result == platform::WaitResult::Exited) exitCode = code;
        if (result != platform::WaitResult::Running) return false;
        if (pump) pump();
    }
    return false;
}

ShellResult RunProgram(AppState& state, const ShellRequest& request) {
    clsExecute runner;
    ShellRequest kept = request;
    // Only a recorded program is reaped, and only then is its error output read.
    kept.keepErrorOutput = state.WindowMode && !request.wait;
    const ShellResult result = runner.ShellX(kept);
    if (result.started && state.WindowMode) {
        ProgramRecord record;
        record.Name = FileName(request.program);
        record.Command = request.program;
        record.ProcessHandle = result.handle;
        record.WindowState = 0;  // only Name, Command and the handle are known
        record.StartedAtMs = steadyNowMs();
        state.StartedPrograms.push_back(record);
    }
    return result;
}

std::int64_t steadyNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::vector<FailedStart> ReapStartedPrograms(AppState& state, std::int64_t nowMs) {
    std::vector<FailedStart> failed;
    std::erase_if(state.StartedPrograms, [&](const ProgramRecord& record) {
        int code = 0;
        // Error: not a program of ours (any more); nothing to keep.
        const platform::WaitResult result = platform::waitForExit(record.ProcessHandle, 0, code);
        const bool soon = nowMs - record.StartedAtMs <= kFailedStartMs;
        if (result == platform::WaitResult::Running) {
            if (!soon) platform::discardErrorOutput(record.ProcessHandle);
            return false;
        }
        if (result == platform::WaitResult::Exited && code != 0 && soon) {
            failed.push_back({record.Name, code,
                              FirstErrorLine(platform::errorOutputStart(record.ProcessHandle, kErrorOutputReadBytes))});
        }
        if (record.ProcessHandle == state.Playing.process) state.Playing = {};
        platform::releaseProcess(record.ProcessHandle);
        return true;
    });
    return failed;
}

namespace {

// The length of the UTF-8 sequence that starts text, 0 when none does.
std::size_t validSequenceLength(std::string_view text) {
    for (std::size_t length = 1; length <= 4 && length <= text.size(); ++length) {
        if (platform::isValidUtf8(text.substr(0, length))) return length;
    }
    return 0;
}

}  // namespace

std::string FirstErrorLine(std::string_view output) {
    std::string_view line;
    while (!output.empty()) {
        const std::size_t end = output.find_first_of("\r\n");
        line = output.substr(0, end);
        output.remove_prefix(end == std::string_view::npos ? output.size() : end + 1);
        if (!trimSpace(line).empty()) break;
        line = {};
    }
    std::string safe;
    std::size_t cut = 0;  // where the text may be cut: after the last whole character within the limit
    bool longer = false;
    for (std::size_t i = 0; i < line.size();) {
        const std::size_t length = validSequenceLength(line.substr(i));
        const unsigned char first = static_cast<unsigned char>(line[i]);
        if (length == 0) {
            safe += "\xEF\xBF\xBD";  // U+FFFD for the byte that starts no character
        } else if (length == 1 && (first < 0x20 || first == 0x7F)) {
            safe += ' ';  // a tab, an escape of a colour sequence
        } else {
            safe.append(line.substr(i, length));
        }
        i += length == 0 ? 1 : length;
        if (safe.size() > kErrorLineBytes) {
            longer = true;
            break;
        }
        cut = safe.size();
    }
    if (longer) safe = trimSpace(std::string_view(safe).substr(0, cut)) + "...";
    return trimSpace(safe);
}

void EndWaitedPrograms() {
    // A copy: each wait takes its program off the list only when it returns.
    for (const ProcessId process : std::vector<ProcessId>(waitedPrograms)) {
        platform::endProcessGroup(process, kStopGraceMs);
    }
}

bool EndProgramGroup(ProcessId process) { return process != 0 && platform::endProcessGroup(process, kStopGraceMs); }

bool TerminateProgram(ProcessId processHandle) {
    if (processHandle == 0) return false;
    const bool ended = platform::terminateProcess(processHandle);
    platform::releaseProcess(processHandle);
    return ended;
}

}  // namespace kirvo
