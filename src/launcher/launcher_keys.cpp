// Keyboard: the keys of the launcher window, read from the command table.
#include "launcher/launcher_keys.h"

namespace kirvo {

LauncherKey launcherKeyDown(int keyCode, int shift, bool useAltPopUp) {
    // The launcher window may always be resized from the keyboard.
    if (const auto step = keyboardMoveResizeStep(keyCode, shift, true)) {
        return {step->resize ? LauncherKeyEffect::Resize : LauncherKeyEffect::Move, {}, *step};
    }
    for (const LauncherCommandRow& row : launcherCommands()) {
        for (const CommandKeys& keys : row.keys) {
            if (keys.shift == shift && keyCode >= keys.first && keyCode <= keys.last &&
                (useAltPopUp || !keys.onlyWithAltPopUp)) {
                return {LauncherKeyEffect::Command, row.id, {}};
            }
        }
    }
    return {};
}

}  // namespace kirvo
