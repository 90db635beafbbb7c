/*
 * Carries out one start without windows. runConsole lets the user's program folder be filled
 * first, then builds the state, the instance channel and a prompter that counts messages, and
 * passes them with ConsolePorts to RunStartUp. The roads call back into ConsolePorts, which shares
 * their state object and so finds the TargetFile they have set. The outcome and the message count
 * together give the exit status.
 */
#include "main/console_run.h"

#include <cstdio>

#include "main/console_messages.h"
#include "main/console_prompter.h"
#include "main/counting_prompter.h"
#include "main/first_run.h"
#include "main/start_up.h"
#include "pipeline/compile_run.h"
#include "pipeline/configured_log_messages.h"
#include "pipeline/log_text.h"
#include "pipeline/string_table.h"
#include "platform/instance_channel.h"
#include "platform/legacy_text.h"
#include "platform/process.h"
#include "storage/program_paths.h"

namespace kirvo {
namespace {

class ConsolePorts : public StartUpPorts {
public:
    ConsolePorts(AppState& state, platform::InstanceChannel& channel, Prompter& prompter)
        : state_(state), channel_(channel), prompter_(prompter) {}

    bool blnPrevInstance(bool activate) override {
        return channel_.claim(activate) == platform::InstanceClaim::OtherRuns;
    }
    void ShowResult(int status) override {
        // own receives the length of our header, and only that part is converted. With own at 20,
        // bytes 0 to 19 are converted and the rest goes out unchanged.
        std::size_t own = 0;
        if (auto text = ResultText(status, LogFilePath(state_.TargetFile), state_.LanguageOffset, &own)) {
            // Our header in the console's code page; the log as the compiler wrote it.
            const std::string shown =
                platform::utf8ToLegacy(text->substr(0, own), platform::kConsoleOutputCodePage) + text->substr(own);
            std::fwrite(shown.data(), 1, shown.size(), stdout);
            // Flushed before the lines for standard error, so that the log comes first where both
            // streams end in one terminal.
            std::fflush(stdout);
        }
        // Then the messages that name a line, for the terminal's user.
        const std::string configuration = state_.CompileConfiguration.empty()
                                              ? ConfigurationForFile(state_.TargetFile, state_.SettingsFile)
                                              : state_.CompileConfiguration;
        // This is the counting prompter, so a message box raised here makes an otherwise good run
        // end with 3.
        const LogMessageMatcher matcher = ConfigurationMessageMatcher(configuration, state_, prompter_, 0);
        const std::string lines = ConsoleMessageLines(TargetLogMessages(state_.TargetFile, matcher), state_.TargetFile);
        std::fwrite(lines.data(), 1, lines.size(), stderr);
        std::fflush(stderr);
    }
    // With false, windowMode skips playing and ExitStatus gives 64, unless another instance was
    // found.
    bool startLauncher(const std::string&) override { return false; }

private:
    AppState& state_;
    platform::InstanceChannel& channel_;
    Prompter& prompter_;
};

}  // namespace

int runConsole(const StartArguments& start) {
    // The language is read only for a note to show.
    if (const SeedOutcome seeded = seedUserProgramFolder(); seeded.kind != SeedOutcome::Kind::NothingToDo) {
        // Written past the counting prompter, so the note does not alter the exit status.
        if (const auto note = seedNote(seeded, ReadLanguageOffset(SettingsFilePath()))) {
            std::fputs(platform::utf8ToLegacy("kirvo: " + *note + "\n", platform::kConsoleOutputCodePage).c_str(),
                       stderr);
        }
    }
    AppState state;
    platform::InstanceChannel channel(ProgramFolder());
    ConsolePrompter console;
    CountingPrompter prompter(console);
    ConsolePorts ports(state, channel, prompter);
    // Nothing to keep responsive: the pump only answers instances that look
    // for this one.
    const auto pump = [&channel] { channel.takeActivationRequests(); };
    const StartUpOutcome outcome = RunStartUp(start, state, prompter, ports, pump);
    return ExitStatus(outcome, prompter.shown());
}

}  // namespace kirvo
