#pragma once

// Window placement arithmetic in twips, free of any toolkit so the rules can be
// tested headless. The widget half applies the results to real windows.

#include <optional>

#include "view/key_codes.h"

namespace kirvo {

// Outer window position and size in twips.
struct WindowRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

struct ScreenSize {
    int width = 0;   // twips
    int height = 0;  // twips
};

// Missing values keep the current ones. Then each axis is corrected on its
// own: top < 0 becomes 0, a top at or below the screen's bottom puts the
// window's bottom edge there; the same for left. The pull back is by the
// size the window is given (the current one when none is), but never above
// or left of the screen.
WindowRect PlaceWindow(const WindowRect& current, std::optional<int> left, std::optional<int> top,
                       std::optional<int> width, std::optional<int> height, ScreenSize screen);

// What a key of the keyboard move and resize does: move or resize by a
// vector in twips.
struct KeyboardStep {
    bool resize = false;
    int dx = 0;
    int dy = 0;

    friend bool operator==(const KeyboardStep&, const KeyboardStep&) = default;
};

// Ctrl (+Alt) with a cursor key moves, Ctrl+Shift (+Alt) resizes when allowed;
// nullopt for every other key and shift state.
std::optional<KeyboardStep> keyboardMoveResizeStep(int keyCode, int shift, bool resizeAllowed);

// The step applied to current, through PlaceWindow.
WindowRect applyKeyboardStep(const WindowRect& current, const KeyboardStep& step, ScreenSize screen);

// What blnKeyboardMoveResize made of a key: the new rect when the key was
// used, and the key left for the window's own handling (0 once used).
struct KeyboardMoveResize {
    std::optional<WindowRect> placed;
    int keyCode = 0;

    bool used() const { return placed.has_value(); }
};

// The two above in one, the new rect going through PlaceWindow.
KeyboardMoveResize blnKeyboardMoveResize(const WindowRect& current, int keyCode, int shift,
                                         bool resizeAllowed, ScreenSize screen);

// 1440 / dpi: 15 at 96 DPI. A non-positive dpi counts as 96.
double twipsPerPixel(double dpi);

// Pixels to twips and back at tpp twips per pixel, to the nearest whole
// number (halves away from zero).
int pixelsToTwips(int pixels, double tpp);
int twipsToPixels(int twips, double tpp);
// Pixels to twips with the fraction dropped, never above the exact value:
// the configuration window's least size, as its pages measure it.
int pixelsToTwipsTruncated(int pixels, double tpp);

}  // namespace kirvo
