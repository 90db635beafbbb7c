#pragma once

// The launcher window's key table, free of any toolkit: which command a key
// runs for a shift state. The window asks first and runs the answer; it
// decides no key itself.

#include "view/window_geometry.h"

namespace kirvo {

enum class LauncherKeyAction {
    None,             // the key goes on to the control that has the focus
    ShowHelp,         // CMD_ShowHelp
    ShowAbout,        // the About window directly
    ShowFileDialog,   // CMD_ShowFileDialog
    WatchOnOff,       // CMD_WatchOnOff
    Compile,          // CMD_DoCompile
    Play,             // CMD_DoPlay with the current configuration
    ShowLog,          // ShowResult(0)
    ShowConfig,       // CMD_ShowConfig(0)
    ShowPopUp,        // CMD_ShowPopUp
    Minimize,
    Close,
    NextLauncherPos,  // CMD_NextLauncherPos
    Move,             // the keyboard move: by the answer's step
    Resize,           // the keyboard resize: by the answer's step
};

struct LauncherKey {
    LauncherKeyAction action = LauncherKeyAction::None;
    KeyboardStep step;  // Move and Resize only

    friend bool operator==(const LauncherKey&, const LauncherKey&) = default;
};

// keyCode and shift as in view/key_codes.h; the Alt key itself comes with
// kAltMask in shift. useAltPopUp is the program's UseAltPopUp flag.
LauncherKey launcherKeyDown(int keyCode, int shift, bool useAltPopUp);

}  // namespace kirvo
