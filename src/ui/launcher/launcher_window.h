#pragma once

// frmKirvo: the launcher window. It shows what the core's Launcher tells it
// through LauncherView and hands every key, click, drop, close and timer tick
// to it; it keeps no rule and reads no setting of its own.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <QIcon>
#include <QMainWindow>
#include <QTimer>

#include "launcher/launcher.h"
#include "launcher/launcher_keys.h"
#include "launcher/watch_clock.h"
#include "ui/dialogs/about_window.h"
#include "ui/dialogs/qt_file_dialog.h"
#include "ui/launcher/launcher_file_dialog.h"
#include "ui/launcher/save_watch.h"

class QAction;
class QComboBox;
class QKeyEvent;
class QLabel;
class QMenu;
class QToolBar;

namespace kirvo {

class frmResult;

class frmKirvo : public QMainWindow, public LauncherView {
    Q_OBJECT

public:
    // Creates the window hidden and runs the core's creation. endOfRun runs
    // once the window has unloaded; it closes the other windows.
    frmKirvo(AppState& state, Prompter& prompter, frmResult& log, std::function<void()> endOfRun);
    ~frmKirvo() override;

    // The first target file ("" for none); shows the window.
    void Start(const std::string& file);

    // The controls, for the tests.
    QToolBar* Toolbar1 = nullptr;
    std::array<QAction*, 8> toolbarButton{};  // buttons 1 to 7
    std::array<QComboBox*, 2> Combo1{};
    std::array<QLabel*, 4> statusPanel{};  // panels 1 to 3
    QTimer tmrTimer1;
    QMenu* mnuPop = nullptr;
    std::array<QAction*, 17> mnuMenu{};  // the items this window offers; the others stay null
    const SaveWatch& saveWatch() const { return saveWatch_; }
    frmAbout& about() { return about_; }

    // LauncherView.
    WindowHandle windowHandle() const override;
    void setTitle(const std::string& title) override;
    void showWatchIndicator(const WatchIndicator& indicator) override;
    void setStatusPanel(int panel, const std::string& text, bool enabled) override;
    void setCommandEnabled(LauncherCommand command, bool enabled) override;
    void setMenu(LauncherMenu menu, const std::vector<MenuItem>& items) override;
    void setTimer(bool running, int intervalMs) override;
    void showWindow(WindowShow how) override;
    void showResult(int code) override;
    void hideLogWindow() override;
    void showAbout() override;
    void placeWindow(const WindowRect& stored) override;
    void applyLanguage(int languageOffset) override;
    void setIconSize(int pixels) override;
    void setTopMost(bool on) override;
    void showLauncherPosition(LauncherPosition position) override;
    void refreshTrayIcon() override;
    void deleteTrayIcon() override;
    WindowPlacement placement() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void createToolbar();
    void createPopup();
    void createStatusBar();
    // Every call into the core goes through here: the save watch then
    // follows the target and watch state the call left.
    template <class Call>
    void core(Call&& call);
    void followTarget();
    // True when the key ran a command or moved the window.
    bool Form_KeyDown(QKeyEvent* e);
    using Command = void (frmKirvo::*)();
    // The command of a key's action; null for an action without one here.
    static Command keyCommand(LauncherKeyAction action);
    // The commands of the keys, buttons and popup items.
    void CMD_ShowHelp();
    void CMD_ShowFileDialog();
    void CMD_WatchOnOff();
    void CMD_DoCompile();
    void CMD_DoPlay();
    void showLog();
    void closeLauncher();
    void CMD_ShowPopUp(const QPoint& at);
    void showPopUpAtCursor();
    void minimizeLauncher();
    bool takesDrop(const QDropEvent* e) const;
    void loadImages();

    AppState& state_;
    frmResult& log_;
    // The one About window: hidden until asked for, closed with the launcher.
    frmAbout about_;
    SystemWatchClock clock_;
    QtFileDialogRunner dialogRunner_;
    LauncherFileDialog fileDialog_{dialogRunner_};
    SaveWatch saveWatch_;
    bool saveEventsWanted_ = true;
    int timerInterval_ = 0;
    int iconPixels_ = 16;
    bool screenFollowed_ = false;
    WatchIndicator indicator_;
    std::array<QIcon, 9> images_;  // the image list, images 1 to 8
    QMenu* mnuHistory = nullptr;
    QMenu* mnuScript = nullptr;
    QMenu* historyDropDown_ = nullptr;
    QMenu* scriptDropDown_ = nullptr;
    Launcher launcher_;
};

}  // namespace kirvo
