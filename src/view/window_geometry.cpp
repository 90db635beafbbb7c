/*
 * Turns cursor keys with modifiers into window placements and converts between pixels and twips. A
 * key first becomes a step with a direction, the step then changes one coordinate or one size, and
 * PlaceWindow brings the result back when its top left corner has left the screen. No state is
 * kept between calls, so a caller passes the current placement each time.
 */
#include "view/window_geometry.h"

#include <algorithm>
#include <cmath>

namespace kirvo {

WindowRect PlaceWindow(const WindowRect& current, std::optional<int> left, std::optional<int> top,
                       std::optional<int> width, std::optional<int> height, ScreenSize screen) {
    WindowRect r{left.value_or(current.left), top.value_or(current.top), width.value_or(current.width),
                 height.value_or(current.height)};
    // Each axis on its own, with the size the window is given: one
    // correction alone could leave it off the screen on the other axis. A
    // window larger than the screen keeps its top left corner on it.
    if (r.top < 0) {
        r.top = 0;
    } else if (r.top >= screen.height) {
        // Only a corner past the edge is corrected; a window that merely sticks out stays. On a
        // screen 12000 high, top 12288 with height 4000 becomes 8000, and with height 13000 it
        // becomes 0.
        r.top = std::max(0, screen.height - r.height);
    }
    if (r.left < 0) {
        r.left = 0;
    } else if (r.left >= screen.width) {
        r.left = std::max(0, screen.width - r.width);
    }
    return r;
}

namespace {

// Step of the rule for a shift state, and whether it resizes; 0 when the
// combination is not used.
int stepFor(int shift, bool resizeAllowed, bool& resize) {
    // The whole shift state must match, so Shift or Alt without Ctrl gives no step.
    switch (shift) {
    case kCtrlMask | kShiftMask:
        resize = true;
        return resizeAllowed ? 256 : 0;
    case kCtrlMask | kShiftMask | kAltMask:
        resize = true;
        return resizeAllowed ? 16 : 0;
    case kCtrlMask:
        resize = false;
        return 512;
    case kCtrlMask | kAltMask:
        resize = false;
        return 32;
    default:
        return 0;
    }
}

}  // namespace

std::optional<KeyboardStep> keyboardMoveResizeStep(int keyCode, int shift, bool resizeAllowed) {
    // The four cursor keys are the consecutive codes 37 to 40, so a range check is enough.
    if (keyCode < kKeyLeft || keyCode > kKeyDown) {
        return std::nullopt;
    }
    bool resize = false;
    const int step = stepFor(shift, resizeAllowed, resize);
    if (step == 0) {
        return std::nullopt;
    }
    // Left and Up count negative: Ctrl+Up moves the window up by 512, and Ctrl+Shift+Up makes it
    // 256 lower in height.
    const int delta = (keyCode == kKeyLeft || keyCode == kKeyUp) ? -step : step;
    const bool horizontal = keyCode == kKeyLeft || keyCode == kKeyRight;
    return KeyboardStep{resize, horizontal ? delta : 0, horizontal ? 0 : delta};
}

WindowRect applyKeyboardStep(const WindowRect& current, const KeyboardStep& step, ScreenSize screen) {
    std::optional<int> left;
    std::optional<int> top;
    std::optional<int> width;
    std::optional<int> height;
    if (step.resize) {
        if (step.dx != 0) width = current.width + step.dx;
        if (step.dy != 0) height = current.height + step.dy;
    } else {
        if (step.dx != 0) left = current.left + step.dx;
        if (step.dy != 0) top = current.top + step.dy;
    }
    return PlaceWindow(current, left, top, width, height, screen);
}

KeyboardMoveResize blnKeyboardMoveResize(const WindowRect& current, int keyCode, int shift,
                                         bool resizeAllowed, ScreenSize screen) {
    const std::optional<KeyboardStep> step = keyboardMoveResizeStep(keyCode, shift, resizeAllowed);
    if (!step) {
        // An unused key code goes back unchanged for further handling, while a used one is
        // returned as 0.
        return {std::nullopt, keyCode};
    }
    return {applyKeyboardStep(current, *step, screen), 0};
}

double twipsPerPixel(double dpi) {
    // An inch has 1440 twips, so 96 dpi gives 15 per pixel; a dpi of 0 or less is taken as 96.
    return 1440.0 / (dpi > 0 ? dpi : 96.0);
}

int pixelsToTwips(int pixels, double tpp) { return static_cast<int>(std::lround(pixels * tpp)); }

int twipsToPixels(int twips, double tpp) { return static_cast<int>(std::lround(twips / tpp)); }

// Cuts toward zero where pixelsToTwips rounds: at 168 dpi 3 pixels are about 25.7 twips, 25 here
// and 26 there.
int pixelsToTwipsTruncated(int pixels, double tpp) { return static_cast<int>(pixels * tpp); }

}  // namespace kirvo
