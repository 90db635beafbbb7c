#include "ui/common/application.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <memory>

#include "main/counting_prompter.h"
#include "main/start_up.h"
#include "storage/program_paths.h"
#include "ui/common/instance_guard.h"
#include "ui/common/message_boxes.h"
#include "ui/launcher/launcher_window.h"
#include "ui/log/log_window.h"

namespace kirvo {
namespace {

// Closes every window from the last one created back to the first, each
// with its own unload (the log window keeps its placement), then ends the
// event loop. A window whose unload is running already is passed over.
void UnloadAll() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) (*it)->close();
    QCoreApplication::quit();
}

class WindowPorts : public StartUpPorts {
public:
    WindowPorts(AppState& state, Prompter& prompter, InstanceGuard& guard, frmResult& log)
        : state_(state), prompter_(prompter), guard_(guard), log_(log) {}

    bool blnPrevInstance(bool activate) override { return guard_.blnPrevInstance(activate); }
    void ShowResult(int status) override { log_.ShowResult(status); }
    bool startLauncher(const std::string& file) override {
        launcher_ = std::make_unique<frmKirvo>(state_, prompter_, log_, UnloadAll);
        launcher_->Start(file);
        return true;
    }

    // The window another instance's request brings forward.
    QWidget* mainWindow() const {
        if (launcher_) return launcher_.get();
        return &log_;
    }

private:
    AppState& state_;
    Prompter& prompter_;
    InstanceGuard& guard_;
    frmResult& log_;
    std::unique_ptr<frmKirvo> launcher_;
};

// A dialog open in front of the window comes forward with it.
void bringForward(QWidget* window) {
    if (!window->isVisible()) return;
    window->showNormal();
    window->raise();
    window->activateWindow();
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}

}  // namespace

int runWithWindows(const StartArguments& start, int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    AppState state;
    InstanceGuard guard(ProgramFolder());
    QtPrompter boxes;
    CountingPrompter prompter(boxes);
    auto log = std::make_unique<frmResult>(state, UnloadAll);
    WindowPorts ports(state, prompter, guard, *log);
    QObject::connect(&guard, &InstanceGuard::activateRequested, log.get(),
                     [&ports] { bringForward(ports.mainWindow()); });
    const auto pump = [] { QCoreApplication::processEvents(); };
    const StartUpOutcome outcome = RunStartUp(start, state, prompter, ports, pump);
    if (outcome.logShown || outcome.launcherStarted) QApplication::exec();
    return ExitStatus(outcome, prompter.shown());
}

}  // namespace kirvo
