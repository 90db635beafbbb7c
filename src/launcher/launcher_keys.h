#pragma once

// The launcher window's keys, free of any toolkit: what a key does for a
// shift state, read from the command table. The window asks first and runs
// the answer; it decides no key itself.

#include "launcher/launcher_command_table.h"
#include "view/window_geometry.h"

namespace kirvo {

enum class LauncherKeyEffect {
    None,     // the key goes on to the control that has the focus
    Command,  // the answer's command
    Move,     // the keyboard move: by the answer's step
    Resize,   // the keyboard resize: by the answer's step
};

struct LauncherKey {
    LauncherKeyEffect effect = LauncherKeyEffect::None;
    LauncherCommand command{};  // Command only
    KeyboardStep step;          // Move and Resize only

    friend bool operator==(const LauncherKey&, const LauncherKey&) = default;
};

// keyCode and shift as in view/key_codes.h; the Alt key itself comes with
// kAltMask in shift. useAltPopUp is the program's UseAltPopUp flag.
LauncherKey launcherKeyDown(int keyCode, int shift, bool useAltPopUp);

}  // namespace kirvo
