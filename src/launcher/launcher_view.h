#pragma once

// What the launcher's logic asks of its window. The window implements this,
// forwards its signals to Launcher and keeps no rules of its own.

#include <string>
#include <vector>

#include "storage/app_state.h"
#include "view/window_geometry.h"

namespace kirvo {

// The commands whose toolbar button and popup item are enabled together.
enum class LauncherCommand { WatchOnOff, Compile, Play, LogView };

// The menus rebuilt from the core: the popup's submenus and the toolbar
// buttons' drop-down menus.
enum class LauncherMenu { HistoryPopup, HistoryToolbar, ScriptPopup, ScriptToolbar, PlayerPopup, PlayerToolbar };

// Where the launcher combo box sits; stored as Main/Mode 0, 1, 2.
enum class LauncherPosition { InToolbar = 0, BelowToolbar = 1, WithoutToolbar = 2 };

enum class WindowShow { Normal, Minimized, Hidden };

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
    virtual void setCommandEnabled(LauncherCommand command, bool enabled) = 0;
    virtual void setMenu(LauncherMenu menu, const std::vector<MenuItem>& items) = 0;
    // The watch timer; it is never running with an interval of 0.
    virtual void setTimer(bool running, int intervalMs) = 0;
    virtual void showWindow(WindowShow how) = 0;

    // The log window.
    virtual void showResult(int code) = 0;
    virtual void hideLogWindow() = 0;

    // The About window, brought to the front.
    virtual void showAbout() = 0;

    // Set up at creation and by the settings window.
    virtual void placeWindow(const WindowRect& stored) = 0;  // kept on the screen by PlaceWindow
    virtual void applyLanguage(int languageOffset) = 0;      // every fixed caption and tooltip
    virtual void setIconSize(int pixels) = 0;                 // 1 to 64
    virtual void setTopMost(bool on) = 0;
    virtual void showLauncherPosition(LauncherPosition position) = 0;

    // The task-tray icon: shown again with the current file and watch state,
    // or removed.
    virtual void refreshTrayIcon() = 0;
    virtual void deleteTrayIcon() = 0;

    virtual WindowPlacement placement() const = 0;
};

}  // namespace kirvo
