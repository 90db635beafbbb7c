/*
 * Builds the Qt side of a run and hands it to RunStartUp. runKirvo picks the console or the
 * windowed form; each makes its application object, AppState, instance guard, counting prompter
 * and ports, in that order, and turns the outcome into an exit status. The ports are how the
 * start-up roads reach the guard and the log, which is printed in one form and shown in frmResult
 * in the other. Asking them for a previous instance also makes this process listen when none is
 * found.
 */
#include "main/widgets/application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "main/console_prompter.h"
#include "main/counting_prompter.h"
#include "main/log_text.h"
#include "main/start_up.h"
#include "main/widgets/instance_guard.h"
#include "main/widgets/message_boxes.h"
#include "storage/program_paths.h"
#include "ui/log/log_window.h"

namespace kirvo {
namespace {

constexpr int kNoLauncherStatus = 64;

// Handed to RunStartUp as the pump, so that events are still handled while a compile is waited
// for.
void pumpEvents() { QCoreApplication::processEvents(); }

// The instance rendezvous shared by both kinds of run: once no other instance
// is found, this one takes the name.
bool checkPreviousInstance(InstanceGuard& guard, bool activate) {
    if (guard.blnPrevInstance(activate)) return true;
    guard.listen();
    return false;
}

void reportNoLauncher() {
    std::fputs("kirvo: this version has no launcher window yet; use -compilenow or -showlog "
               "with a file (see kirvo --help).\n",
               stderr);
}

class ConsolePorts : public StartUpPorts {
public:
    ConsolePorts(AppState& state, InstanceGuard& guard) : state_(state), guard_(guard) {}

    bool blnPrevInstance(bool activate) override { return checkPreviousInstance(guard_, activate); }
    void ShowResult(int status) override {
        if (auto text = ResultText(status, LogFilePath(state_.TargetFile), state_.LanguageOffset)) {
            // Written by size, so the text needs no terminator, and flushed at once rather than
            // held back until the process ends.
            std::fwrite(text->data(), 1, text->size(), stdout);
            std::fflush(stdout);
        }
    }
    // With no launcher, a window-mode run comes back with launcherStarted false and ends in
    // reportNoLauncher.
    bool startLauncher(const std::string&) override { return false; }

private:
    AppState& state_;
    InstanceGuard& guard_;
};

class WindowPorts : public StartUpPorts {
public:
    WindowPorts(InstanceGuard& guard, frmResult& log) : guard_(guard), log_(log) {}

    bool blnPrevInstance(bool activate) override { return checkPreviousInstance(guard_, activate); }
    void ShowResult(int status) override { log_.ShowResult(status); }
    bool startLauncher(const std::string&) override { return false; }

private:
    InstanceGuard& guard_;
    frmResult& log_;
};

// Closes every window from the last one created back to the first, then ends
// the event loop.
void UnloadAll() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Hidden, not deleted: the log window belongs to the unique_ptr in runWithWindows.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) (*it)->hide();
    QCoreApplication::quit();
}

int runConsole(const StartArguments& start, int argc, char** argv) {
    // Made before the guard, whose local sockets rely on Qt's application object.
    QCoreApplication app(argc, argv);
    AppState state;
    InstanceGuard guard(ProgramFolder());
    ConsolePrompter console;
    CountingPrompter prompter(console);
    ConsolePorts ports(state, guard);
    const StartUpOutcome outcome = RunStartUp(start, state, prompter, ports, pumpEvents);
    if (outcome.road == Road::Window) {
        if (outcome.launcherStarted || outcome.previousInstance) return 0;
        reportNoLauncher();
        return kNoLauncherStatus;
    }
    return CommandModeExitStatus(outcome, prompter.shown());
}

int runWithWindows(const StartArguments& start, int argc, char** argv) {
    QApplication app(argc, argv);
    // Otherwise closing the last visible window, a message box for instance, could end the event
    // loop; here UnloadAll ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    AppState state;
    InstanceGuard guard(ProgramFolder());
    QtPrompter boxes;
    CountingPrompter prompter(boxes);
    auto log = std::make_unique<frmResult>(state, UnloadAll);
    WindowPorts ports(guard, *log);
    // A log window that is not visible stays hidden when another instance asks. The window is also
    // the connection's context object, so the connection ends with it and the lambda cannot run on
    // a destroyed log.
    QObject::connect(&guard, &InstanceGuard::activateRequested, log.get(), [&log] {
        if (log->isVisible()) {
            log->showNormal();
            log->raise();
            log->activateWindow();
        }
    });
    const StartUpOutcome outcome = RunStartUp(start, state, prompter, ports, pumpEvents);
    if (outcome.road == Road::Window && !outcome.launcherStarted && !outcome.previousInstance) {
        reportNoLauncher();
        return kNoLauncherStatus;
    }
    // The event loop runs only for a shown log; a compile that was refused with a message returns
    // its status at once.
    if (outcome.logShown) QApplication::exec();
    return outcome.road == Road::Window ? 0 : CommandModeExitStatus(outcome, prompter.shown());
}

}  // namespace

bool displayAvailable() {
#ifdef _WIN32
    return true;
#else
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        // A variable set to an empty string counts as not set.
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
#endif
}

int runKirvo(const StartArguments& start, int argc, char** argv) {
    if (start.console || !displayAvailable()) return runConsole(start, argc, argv);
    return runWithWindows(start, argc, argv);
}

}  // namespace kirvo
