#pragma once

// The roads of the process entry after the arguments are read: a command-mode
// compile, a command-mode log view, or window mode.

#include <string>

#include "main/command_line.h"
#include "pipeline/process_runner.h"
#include "pipeline/prompter.h"
#include "storage/app_state.h"

namespace kirvo {

// What the roads need from the user interface.
class StartUpPorts {
public:
    virtual ~StartUpPorts() = default;
    // True when another instance of this program folder runs; with activate
    // it is brought forward.
    virtual bool blnPrevInstance(bool activate) = 0;
    // The log window's ShowResult.
    virtual void ShowResult(int status) = 0;
    // Creates the launcher window and hands it the target file; false when
    // no window can be shown (the run without a display).
    virtual bool startLauncher(const std::string& file) = 0;
};

enum class Road { CompileNow, ShowLog, Window };

struct StartUpOutcome {
    Road road = Road::Window;
    int result = 0;           // the compile's result code
    bool logShown = false;    // the log window was shown: the process lives until it closes
    bool launcherStarted = false;
    bool previousInstance = false;  // another instance runs: this one did nothing
    bool settingsUnreadable = false;  // the settings file could not be read: nothing ran
};

// Steps 2 to 7 of the entry: settings file, language, then one road.
StartUpOutcome RunStartUp(const StartArguments& start, AppState& state, Prompter& prompter, StartUpPorts& ports,
                          const EventPump& pump);

// The exit status of a command-mode run: the result code when it is 1 or 2,
// another non-zero status (3) when a message stopped the run, else 0.
int CommandModeExitStatus(const StartUpOutcome& outcome, int messagesShown);

// The process's exit status after the roads (and the windows, if shown): the
// command-mode status, 0 for window mode (3 when the settings file could not
// be read), and 64 with a note on standard
// error when window mode was asked for where no window can be shown.
int ExitStatus(const StartUpOutcome& outcome, int messagesShown);

}  // namespace kirvo
