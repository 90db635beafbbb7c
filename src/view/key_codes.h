#pragma once

// The key codes and shift states the keyboard rules of the windows speak:
// Windows virtual-key codes, and 1 Shift + 2 Ctrl + 4 Alt. The widget half
// maps its toolkit's keys to these.

namespace kirvo {

inline constexpr int kKeyEnter = 13;  // Return and the keypad's Enter
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyDown = 40;
inline constexpr int kKeyF1 = 112;
inline constexpr int kKeyF12 = 123;

inline constexpr int kShiftMask = 1;
inline constexpr int kCtrlMask = 2;
inline constexpr int kAltMask = 4;

}  // namespace kirvo
