#include "ui/common/application.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "main/counting_prompter.h"
#include "main/first_run.h"
#include "main/start_up.h"
#include "pipeline/string_table.h"
#include "storage/file_utils.h"
#include "storage/program_paths.h"
#include "ui/common/instance_guard.h"
#include "ui/common/message_boxes.h"
#include "ui/launcher/launcher_window.h"
#include "ui/log/log_window_slot.h"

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

// A dialog open in front of the window comes forward with it.
void bringForward(QWidget* window) {
    if (window == nullptr || !window->isVisible()) return;
    window->showNormal();
    window->raise();
    window->activateWindow();
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}

// What a start that finds another instance hands over: the file of a window
// start (the first that exists, else the first named), "" for none.
std::string handedOverFile(const StartArguments& start) {
    if (start.compileNow || start.showLog) return "";
    if (!start.file.empty()) return start.file;
    return start.missingFile.empty() ? "" : AbsolutePath(start.missingFile);
}

class WindowPorts : public StartUpPorts {
public:
    // handOver: the file a window start gives the instance that runs already.
    WindowPorts(AppState& state, Prompter& prompter, InstanceGuard& guard, LogWindowSlot& log, std::string handOver,
                std::optional<std::string> startNote)
        : state_(state), prompter_(prompter), guard_(guard), log_(log), handOver_(std::move(handOver)),
          startNote_(std::move(startNote)) {}

    bool blnPrevInstance(bool activate) override { return guard_.blnPrevInstance(activate, handOver_); }
    void ShowResult(int status) override { log_.window().ShowResult(status); }
    bool startLauncher(const std::string& file) override {
        launcher_ = std::make_unique<frmKirvo>(state_, prompter_, log_, UnloadAll);
        launcher_->Start(file);
        if (startNote_) launcher_->showNote(*startNote_);
        return true;
    }

    // Another start's request: the launcher takes it, then comes forward.
    void anotherStart(const platform::InstanceRequest& request) {
        if (launcher_) launcher_->anotherStart(request.file, request.fileUnusable);
        bringForward(mainWindow());
    }

    // The window another instance's request brings forward: none while
    // neither is built.
    QWidget* mainWindow() const {
        if (launcher_) return launcher_.get();
        return log_.built();
    }

private:
    AppState& state_;
    Prompter& prompter_;
    InstanceGuard& guard_;
    LogWindowSlot& log_;
    std::string handOver_;
    std::optional<std::string> startNote_;
    std::unique_ptr<frmKirvo> launcher_;
};

}  // namespace

int runWithWindows(const StartArguments& start, int argc, char** argv) {
    // The window class the desktop entry's StartupWMClass names, and the
    // entry itself (Wayland's application id).
    QCoreApplication::setApplicationName("kirvo");
    QGuiApplication::setDesktopFileName("org.example.Kirvo");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    AppState state;
    const std::optional<std::string> startNote =
        seedNote(seedUserProgramFolder(), ReadLanguageOffset(SettingsFilePath()));
    InstanceGuard guard(ProgramFolder());
    QtPrompter boxes;
    CountingPrompter prompter(boxes);
    LogWindowSlot log(state, UnloadAll);
    WindowPorts ports(state, prompter, guard, log, handedOverFile(start), startNote);
    QObject::connect(&guard, &InstanceGuard::anotherStart, &guard,
                     [&ports](const platform::InstanceRequest& request) { ports.anotherStart(request); });
    const auto pump = [] { QCoreApplication::processEvents(); };
    const StartUpOutcome outcome = RunStartUp(start, state, prompter, ports, pump);
    if (outcome.logShown || outcome.launcherStarted) QApplication::exec();
    return ExitStatus(outcome, prompter.shown());
}

}  // namespace kirvo
