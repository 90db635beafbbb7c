#pragma once

// The log window's rules, free of any toolkit: where it opens, what a key, a
// deactivation and a close do, and when its placement is kept. The widget
// asks and carries out the answer; the settings file is read and written here.

#include <optional>

#include "storage/app_state.h"
#include "view/window_geometry.h"

namespace kirvo {

enum class LogWindowAction {
    None,
    Close,      // close the window: its unload decides what that means
    Reload,     // ShowResult(0): the log again, without a header
    Hide,       // the window becomes invisible
    Move,       // place the window at the answer's rect
    Resize,     // the same, with a new size
    UnloadAll,  // command mode: the unload goes on and ends the program
};

struct LogWindowKeyAnswer {
    LogWindowAction action = LogWindowAction::None;
    bool used = false;  // the key goes no further (not to the text box)
    WindowRect placed;  // Move and Resize
};

class LogWindowRules {
public:
    explicit LogWindowRules(const AppState& state) : state_(state) {}

    // The stored placement to apply at the first load; nullopt once loaded.
    // Without a stored position (a first start) the window goes beside
    // launcher (its outer rect, when it shows): below it, else to its right,
    // else above it, whichever lies on the screen; never over it.
    std::optional<WindowRect> Form_Load(const std::optional<WindowRect>& launcher = std::nullopt,
                                        ScreenSize screen = {});

    // Every key the window sees. keyCode and shift as in view/key_codes.h;
    // current is the window's placement, for the keyboard move and resize.
    LogWindowKeyAnswer Form_KeyDown(int keyCode, int shift, const WindowRect& current, ScreenSize screen) const;

    // Hide when ResultWindow/AutoClose (read now) is on; else None.
    LogWindowAction Form_Deactivate() const;

    // A close: normalPlacement is the window's placement when it is neither
    // minimized nor maximized (nullopt otherwise), kept when the window was
    // loaded. Answers UnloadAll (command mode, the first time), Hide (window
    // mode while the launcher is not closing: the unload is cancelled) or
    // Close (the unload goes on).
    LogWindowAction Form_Unload(const std::optional<WindowRect>& normalPlacement);

private:
    LogWindowKeyAnswer txtText_KeyDown(int keyCode, int shift) const;

    const AppState& state_;
    bool loaded_ = false;
    bool unloading_ = false;
};

}  // namespace kirvo
