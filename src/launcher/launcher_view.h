#pragma once

// What the launcher's logic asks of its window. The window implements this,
// forwards its signals to Launcher and keeps no rules of its own.

#include <array>
#include <string>
#include <vector>

#include "launcher/launcher_command_table.h"
#include "platform/window_handle.h"
#include "view/window_geometry.h"

namespace kirvo {


// The menus rebuilt from the core: the popup's submenus and the toolbar
// buttons' drop-down menus.
enum class LauncherMenu { HistoryPopup, HistoryToolbar, ScriptPopup, ScriptToolbar, PlayerPopup, PlayerToolbar };
inline constexpr std::size_t kLauncherMenus = 6;

// Where the launcher combo box sits; stored as Main/Mode 0, 1, 2.
enum class LauncherPosition { InToolbar = 0, BelowToolbar = 1, WithoutToolbar = 2 };

enum class WindowShow { Normal, Minimized, Hidden };

// Whether the log window, shown, takes the keyboard: not when watch mode
// compiled, since the user is typing in another program then.
enum class LogWindowFocus { Take, Leave };

// The window's state as its size changes report it.
enum class WindowSizeState { Normal, Minimized, Maximized };

// What a launcher combo box holds: the typed text, or a selected row (from 0;
// -1 for none).
struct ComboContent {
    std::string text;
    int selectedRow = -1;

    friend bool operator==(const ComboContent&, const ComboContent&) = default;
};

// The fixed captions and tooltips of the window in the current language.
struct LauncherCaptions {
    std::array<std::string, kPopupItems> menu;           // popup items 0 to 16; "-" is a separator
    std::array<std::string, kToolbarButtons + 1> tooltips;  // toolbar buttons 1 to 7; [0] unused
    std::vector<std::string> configPages;  // button 2's drop-down: the configuration window's pages
    std::string deleteLog;                 // button 6's drop-down item

    friend bool operator==(const LauncherCaptions&, const LauncherCaptions&) = default;
};

// The popup's items whose state is decided only when it opens.
struct PopUpState {
    bool recentEnabled = false;  // item 3: the history has an entry
    bool showVisible = false;    // item 15: the window is in the tray

    friend bool operator==(const PopUpState&, const PopUpState&) = default;
};

// The measures the layout works from, in twips.
struct LauncherMetrics {
    int toolbarHeight = 0;  // 0 while the toolbar is hidden
    int clientWidth = 0;    // the window's inner width
};

// One menu item; the caption "-" is a separator.
struct MenuItem {
    std::string caption;
    bool enabled = true;
    bool checked = false;
    bool visible = true;

    friend bool operator==(const MenuItem&, const MenuItem&) = default;
};

// Toolbar button 3 and the watch item of the popup.
struct WatchIndicator {
    bool pressed = false;
    int image = 0;  // image of the toolbar's image list, from 1
    std::string tooltip;
    std::string menuCaption;

    friend bool operator==(const WatchIndicator&, const WatchIndicator&) = default;
};

// The window's outer position and size in twips, and whether it is in the
// normal state (neither minimised nor maximised).
struct WindowPlacement {
    bool normal = true;
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
};

class LauncherView {
public:
    virtual ~LauncherView() = default;

    // The owner of message boxes and started programs.
    virtual WindowHandle windowHandle() const = 0;
    virtual void setTitle(const std::string& title) = 0;
    virtual void showWatchIndicator(const WatchIndicator& indicator) = 0;
    // Status panel 1, 2 or 3.
    virtual void setStatusPanel(int panel, const std::string& text, bool enabled) = 0;
    // The command's toolbar button and popup item together.
    virtual void setCommandEnabled(LauncherCommand command, bool enabled) = 0;
    virtual void setMenu(LauncherMenu menu, const std::vector<MenuItem>& items) = 0;
    // The watch timer; it is never running with an interval of 0.
    virtual void setTimer(bool running, int intervalMs) = 0;
    virtual void showWindow(WindowShow how) = 0;
    // Closes the window as the user's close box would.
    virtual void closeWindow() = 0;

    // The log window.
    virtual void showResult(int code, LogWindowFocus focus) = 0;
    virtual void hideLogWindow() = 0;
    // When it shows: the log alone again, the window left where it is.
    virtual void refreshLogWindow() = 0;

    // The About window, brought to the front.
    virtual void showAbout() = 0;
    // The popup menu at the mouse position.
    virtual void showPopUp(const PopUpState& state) = 0;
    // The texts of a command's toolbar button (its text and tooltip) and
    // popup item, where they depend on the state: compiling or stopping a
    // compile, playing or stopping the player.
    virtual void showCommandTexts(LauncherCommand command, const std::string& tooltip,
                                  const std::string& menuCaption) = 0;

    // The configuration window at a page (0: the page last shown), restored
    // and in front.
    virtual void showConfig(int tab) = 0;
    // The configuration window's selector: the configurations, and the row of
    // the current one (-1 when it is none of them).
    virtual void showConfigurationSelector(const std::vector<std::string>& names, int currentRow) = 0;

    // The launcher items' names, in both combo boxes.
    virtual void setLauncherItems(const std::vector<std::string>& names) = 0;
    virtual ComboContent comboContent(int combo) const = 0;
    virtual void setComboContent(int combo, const ComboContent& content) = 0;

    // Set up at creation and by the settings window.
    virtual void placeWindow(const WindowRect& stored) = 0;  // kept on the screen by PlaceWindow
    virtual void applyCaptions(const LauncherCaptions& captions) = 0;
    virtual void setIconSize(int pixels) = 0;                 // 1 to 64
    virtual void setTopMost(bool on) = 0;
    // Which of toolbar and combo boxes show. Combo box 0 fills the toolbar
    // from button 7 to the right edge by the toolbar's own layout.
    virtual void showLauncherPosition(LauncherPosition position) = 0;
    virtual LauncherMetrics metrics() const = 0;
    // Combo box 1's place in the window's client area, in twips.
    virtual void placeWindowCombo(int left, int top, int width) = 0;

    // The task-tray icon.
    virtual bool trayAvailable() const = 0;
    virtual void addTrayIcon(const std::string& tooltip) = 0;
    virtual void deleteTrayIcon() = 0;
    // A failed compile the user might not see: the tray icon's message while
    // in the tray, else the window asks for attention on the task bar.
    virtual void showTrayMessage(const std::string& title, const std::string& message) = 0;
    virtual void requestAttention() = 0;

    virtual WindowPlacement placement() const = 0;
    virtual bool minimized() const = 0;
};

}  // namespace kirvo
