#include "main/console_run.h"

#include <cstdio>

#include "main/console_prompter.h"
#include "main/counting_prompter.h"
#include "main/first_run.h"
#include "main/start_up.h"
#include "pipeline/log_text.h"
#include "pipeline/string_table.h"
#include "platform/instance_channel.h"
#include "platform/process.h"
#include "storage/program_paths.h"

namespace kirvo {
namespace {

class ConsolePorts : public StartUpPorts {
public:
    ConsolePorts(AppState& state, platform::InstanceChannel& channel) : state_(state), channel_(channel) {}

    bool blnPrevInstance(bool activate) override {
        return channel_.claim(activate) == platform::InstanceClaim::OtherRuns;
    }
    void ShowResult(int status) override {
        if (auto text = ResultText(status, LogFilePath(state_.TargetFile), state_.LanguageOffset)) {
            std::fwrite(text->data(), 1, text->size(), stdout);
            std::fflush(stdout);
        }
    }
    bool startLauncher(const std::string&) override { return false; }

private:
    AppState& state_;
    platform::InstanceChannel& channel_;
};

}  // namespace

int runConsole(const StartArguments& start) {
    if (const auto note = seedNote(seedUserProgramFolder(), ReadLanguageOffset(SettingsFilePath()))) {
        std::fprintf(stderr, "kirvo: %s\n", note->c_str());
    }
    AppState state;
    platform::InstanceChannel channel(ProgramFolder());
    ConsolePrompter console;
    CountingPrompter prompter(console);
    ConsolePorts ports(state, channel);
    // Nothing to keep responsive: the pump only answers instances that look
    // for this one.
    const auto pump = [&channel] { channel.takeActivationRequests(); };
    const StartUpOutcome outcome = RunStartUp(start, state, prompter, ports, pump);
    return ExitStatus(outcome, prompter.shown());
}

}  // namespace kirvo
