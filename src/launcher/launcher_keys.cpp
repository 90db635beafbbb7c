#include "launcher/launcher_keys.h"

#include <array>

#include "view/key_codes.h"

namespace kirvo {

namespace {

using A = LauncherKeyAction;

// F1 to F12 without modifiers; F4 and F10 are free.
constexpr std::array<A, 12> kPlainFunctionKeys{
    A::ShowHelp, A::ShowFileDialog, A::WatchOnOff, A::None, A::Compile,  A::Play,
    A::ShowLog,  A::ShowConfig,     A::ShowPopUp,  A::None, A::Minimize, A::Close,
};

// 1 for F1 to 12 for F12; 0 for any other key.
int functionKeyNumber(int keyCode) {
    return (keyCode >= kKeyF1 && keyCode <= kKeyF12) ? keyCode - kKeyF1 + 1 : 0;
}

}  // namespace

LauncherKey launcherKeyDown(int keyCode, int shift, bool useAltPopUp) {
    // The launcher window may always be resized from the keyboard.
    if (const auto step = keyboardMoveResizeStep(keyCode, shift, true)) {
        return {step->resize ? A::Resize : A::Move, *step};
    }
    const int f = functionKeyNumber(keyCode);
    switch (shift) {
    case 0:
        return {f == 0 ? A::None : kPlainFunctionKeys[f - 1], {}};
    case kCtrlMask:
        // Ctrl+F5 moves on to the next position; it never compiles.
        if (f == 1) return {A::ShowAbout, {}};
        return {f == 0 ? A::None : A::NextLauncherPos, {}};
    case kAltMask:
        return {useAltPopUp ? A::ShowPopUp : A::None, {}};
    default:
        // Shift, and two or three modifiers beyond the move and resize.
        return {};
    }
}

}  // namespace kirvo
