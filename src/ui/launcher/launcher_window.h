#pragma once

// frmKirvo: the launcher window. It shows what the core's Launcher tells it
// through LauncherView and hands every key, click, drop, close and timer tick
// to it; it keeps no rule and reads no setting of its own.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QIcon>
#include <QMainWindow>
#include <QTimer>

#include "launcher/launcher.h"
#include "launcher/launcher_keys.h"
#include "launcher/watch_clock.h"
#include "ui/config/config_window.h"
#include "ui/dialogs/about_window.h"
#include "ui/dialogs/qt_file_dialog.h"
#include "ui/launcher/save_watch.h"
#include "ui/launcher/status_panel.h"
#include "ui/log/log_window_slot.h"

class QAction;
class QComboBox;
class QKeyEvent;
class QLabel;
class QMenu;
class QSystemTrayIcon;
class QToolBar;

namespace kirvo {

class frmKirvo : public QMainWindow, public LauncherView, public config::SaveNotifier {
    Q_OBJECT

public:
    // Creates the window hidden and runs the core's creation. endOfRun runs
    // once the window has unloaded; it closes the other windows.
    frmKirvo(AppState& state, Prompter& prompter, LogWindowSlot& log, std::function<void()> endOfRun);
    ~frmKirvo() override;

    // The first target file ("" for none); shows the window.
    void Start(const std::string& file);
    // Switches the language: every caption of the launcher and of the About
    // window at once.
    void ChangeLangAll(int languageOffset);
    // A note of the start (what the first run set up) in the status bar.
    void showNote(const std::string& text) { launcher_.showStatus(text); }
    // Another start's request: see Launcher::anotherStart.
    void anotherStart(const std::optional<std::string>& file, bool unusable) { launcher_.anotherStart(file, unusable); }

    // The controls, for the tests.
    QToolBar* Toolbar1 = nullptr;
    std::array<QAction*, kToolbarButtons + 1> toolbarButton{};  // buttons 1 to 7
    // Combo box 0 in the toolbar, 1 below it. Box 1 is built when first
    // asked for here (a position that shows it builds it too).
    QComboBox* Combo1(int index);
    std::array<StatusPanel*, 4> statusPanel{};  // panels 1 to 3
    QTimer tmrTimer1;
    // Runs while started programs are recorded: those that end are reaped.
    QTimer reapTimer;
    QMenu* mnuPop = nullptr;
    std::array<QAction*, kPopupItems> mnuMenu{};  // items 0 to 16
    QMenu* mnuHistory = nullptr;
    QMenu* mnuScript = nullptr;
    QMenu* mnuPlayer = nullptr;
    // The drop-down menus of toolbar buttons 1, 2, 4, 5 and 6; the others null.
    std::array<QMenu*, kToolbarButtons + 1> dropDown{};
    // The menu with the items the core last gave it. The history,
    // configuration and player menus take them only when they open (or here):
    // thousands of configurations cost nothing until the user looks.
    QMenu* filledMenu(LauncherMenu menu);
    const SaveWatch& saveWatch() const { return saveWatch_; }
    const SaveWatch& returnWatch() const { return returnWatch_; }
    // The About and configuration windows and the tray icon (hidden until
    // the launcher goes into the tray), created on first use.
    frmAbout& about();
    frmConfig& config();
    QSystemTrayIcon& tray();
    const Launcher& launcher() const { return launcher_; }

    // LauncherView.
    WindowHandle windowHandle() const override;
    void setTitle(const std::string& title) override;
    void showWatchIndicator(const WatchIndicator& indicator) override;
    void setStatusPanel(int panel, const std::string& text, bool enabled) override;
    void setCommandEnabled(LauncherCommand command, bool enabled) override;
    void setMenu(LauncherMenu menu, const std::vector<MenuItem>& items) override;
    void setTimer(bool running, int intervalMs) override;
    void showWindow(WindowShow how) override;
    void closeWindow() override;
    void showResult(int code, LogWindowFocus focus) override;
    void hideLogWindow() override;
    void refreshLogWindow() override;
    void showAbout() override;
    void showPopUp(const PopUpState& popUp) override;
    void showConfig(int tab) override;
    void showConfigurationSelector(const std::vector<std::string>& names, int currentRow) override;
    void showCommandTexts(LauncherCommand command, const std::string& tooltip,
                          const std::string& menuCaption) override;
    void setLauncherItems(const std::vector<std::string>& names) override;
    ComboContent comboContent(int combo) const override;
    void setComboContent(int combo, const ComboContent& content) override;
    void placeWindow(const WindowRect& stored) override;
    void applyCaptions(const LauncherCaptions& captions) override;
    void setIconSize(int pixels) override;
    void setTopMost(bool on) override;
    void showLauncherPosition(LauncherPosition position) override;
    LauncherMetrics metrics() const override;
    void placeWindowCombo(int left, int top, int width) override;
    bool trayAvailable() const override;
    void addTrayIcon(const std::string& tooltip) override;
    void deleteTrayIcon() override;
    void showTrayMessage(const std::string& title, const std::string& message) override;
    void requestAttention() override;
    WindowPlacement placement() const override;
    bool minimized() const override;

    // What a save of the configuration window changes here.
    void notify(const config::SaveNotice& notice) override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void createToolbar();
    void createDropDowns();
    void createPopup();
    void createStatusBar();
    QMenu* menuOf(LauncherMenu menu) const;
    // Each of those menus, and the popup its submenus, fill as they open.
    void fillMenusAsTheyOpen();
    // The mouse over the client area, the toolbar or the status bar.
    bool mouseOverWindow(QObject* watched, QEvent* e);
    // Enter in a launcher combo box starts its item.
    bool comboKey(QObject* watched, QKeyEvent* e);
    // Every call into the core goes through here: the save watch then
    // follows the target and watch state the call left.
    template <class Call>
    void callCore(Call&& call) {
        call();
        followTarget();
    }
    void followTarget();
    // True when the key ran a command or moved the window.
    bool Form_KeyDown(QKeyEvent* e);
    // Every key, button, popup item and mouse gesture of a command.
    void run(LauncherCommand command);
    bool takesDrop(const QDropEvent* e) const;
    void loadImages();
    // Image n of the image list, drawn at the current size the first time
    // it is shown.
    const QIcon& image(int n);

    AppState& state_;
    LogWindowSlot& log_;
    // The log, About and configuration windows and the tray icon are built
    // once the launcher has drawn its first frame and the event loop is idle
    // (or earlier, when first asked for); until then they would be hidden
    // and nothing of theirs would show. The launcher's icon gets its large
    // sides then too.
    void createHiddenWindows();
    bool firstFrameDrawn_ = false;
    Prompter& prompter_;
    // The one About window: hidden until asked for, closed with the launcher.
    std::unique_ptr<frmAbout> about_;
    // The configuration window: hidden, unloaded with the program.
    std::unique_ptr<frmConfig> config_;
    // Owned by the window, as its child.
    QSystemTrayIcon* tray_ = nullptr;
    // The configuration window's place as the settings held when the
    // launcher was created: the window is placed there when it is built.
    WindowRect configPlacement_;
    // What the selector is to show while the configuration window is not
    // built yet; the window takes it when it is.
    std::optional<std::pair<std::vector<std::string>, int>> selector_;
    SystemWatchClock clock_;
    QtFileDialogRunner dialogRunner_;
    SaveWatch saveWatch_;
    // The way to a target that went missing: its return is seen at once.
    SaveWatch returnWatch_;
    bool saveEventsWanted_ = true;
    int timerInterval_ = 0;
    int iconPixels_ = 16;
    // The place read at creation, until the window is first shown.
    std::optional<WindowRect> storedPlacement_;
    void resizeInPlace(const QSize& size);
    bool screenFollowed_ = false;
    qreal imagesRatio_ = 0;  // the density the images were last drawn for
    WatchIndicator indicator_;
    std::array<QIcon, 9> images_;  // the image list, images 1 to 8; null until drawn
    QAction* toolbarComboAction_ = nullptr;  // Combo1(0)'s place in the toolbar
    // The launcher combo boxes; box 1 stays null until it is first needed.
    std::array<QComboBox*, 2> combos_{};
    // A launcher combo box named for its index, its keys and mouse watched.
    QComboBox* watchedCombo(QWidget* parent, int index);
    // Builds box 1 with the shared item list and nothing chosen.
    void buildWindowCombo();
    // No row chosen and no text, as a box holds before the user picks.
    static void chooseNothing(QComboBox* combo);
    // The items a menu of LauncherMenu has not taken yet, by its number.
    std::array<std::optional<std::vector<MenuItem>>, kLauncherMenus> pendingItems_;
    Launcher launcher_;
};

}  // namespace kirvo
