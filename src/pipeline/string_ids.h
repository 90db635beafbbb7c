#pragma once

// The ids of the texts in resources/strings.txt, by name (Japanese at id + 1000).

namespace kirvo::strings {

// The Play command while the player it started runs: its button (text and
// tooltip) and its popup item.
inline constexpr int kStopPlayingTip = 630;
inline constexpr int kStopPlayingMenu = 631;
// Status panel 1 while the player plays: the text, then the file's name.
inline constexpr int kPlayingFile = 632;
// The configuration window: the player's parameters.
inline constexpr int kPlayerParameters = 633;

}  // namespace kirvo::strings
