#include "view/window_geometry.h"

namespace kirvo {

WindowRect PlaceWindow(const WindowRect& current, std::optional<int> left, std::optional<int> top,
                       std::optional<int> width, std::optional<int> height, ScreenSize screen) {
    WindowRect r{left.value_or(current.left), top.value_or(current.top), width.value_or(current.width),
                 height.value_or(current.height)};
    if (r.top < 0) {
        r.top = 0;
    } else if (r.left < 0) {
        r.left = 0;
    } else if (r.top >= screen.height) {
        r.top = screen.height - current.height;
    } else if (r.left >= screen.width) {
        r.left = screen.width - current.width;
    }
    return r;
}

namespace {

// Step of the rule for a shift state, and whether it resizes; 0 when the
// combination is not used.
int stepFor(int shift, bool resizeAllowed, bool& resize) {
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

bool blnKeyboardMoveResize(const WindowRect& current, int& keyCode, int shift, bool resizeAllowed,
                           ScreenSize screen, WindowRect& placed) {
    if (keyCode < kKeyLeft || keyCode > kKeyDown) {
        return false;
    }
    bool resize = false;
    const int step = stepFor(shift, resizeAllowed, resize);
    if (step == 0) {
        return false;
    }
    const bool horizontal = keyCode == kKeyLeft || keyCode == kKeyRight;
    const int delta = (keyCode == kKeyLeft || keyCode == kKeyUp) ? -step : step;
    std::optional<int> left;
    std::optional<int> top;
    std::optional<int> width;
    std::optional<int> height;
    if (resize) {
        (horizontal ? width : height) = (horizontal ? current.width : current.height) + delta;
    } else {
        (horizontal ? left : top) = (horizontal ? current.left : current.top) + delta;
    }
    placed = PlaceWindow(current, left, top, width, height, screen);
    keyCode = 0;
    return true;
}

double twipsPerPixel(double dpi) {
    return 1440.0 / (dpi > 0 ? dpi : 96.0);
}

}  // namespace kirvo
