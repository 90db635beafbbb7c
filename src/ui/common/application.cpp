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
#include "ui/log/log_window.h"

namespace kirvo {
namespace {

class WindowPorts : public StartUpPorts {
public:
    WindowPorts(InstanceGuard& guard, frmResult& log) : guard_(guard), log_(log) {}

    bool blnPrevInstance(bool activate) override { return guard_.blnPrevInstance(activate); }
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
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) (*it)->hide();
    QCoreApplication::quit();
}

void bringForward(QWidget* window) {
    if (!window->isVisible()) return;
    window->showNormal();
    window->raise();
    window->activateWindow();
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
    WindowPorts ports(guard, *log);
    QObject::connect(&guard, &InstanceGuard::activateRequested, log.get(), [&log] { bringForward(log.get()); });
    const auto pump = [] { QCoreApplication::processEvents(); };
    const StartUpOutcome outcome = RunStartUp(start, state, prompter, ports, pump);
    if (outcome.logShown) QApplication::exec();
    return ExitStatus(outcome, prompter.shown());
}

}  // namespace kirvo
