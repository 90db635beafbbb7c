#pragma once

// The launcher window's arrangement rules, free of any toolkit: where the
// visible combo box goes when the window is resized, and the tray icon's
// tooltip.

#include <cstddef>
#include <string>

#include "launcher/launcher_view.h"

namespace kirvo {

// The tray's tooltip field holds 64 characters with the terminating zero.
inline constexpr std::size_t kTrayTooltipLength = 63;

// Where combo box 1 goes in positions 1 and 2, in twips: across the client
// area, below the toolbar or at the top.
struct ComboPlacement {
    int left = 0;
    int top = 0;
    int width = 0;

    friend bool operator==(const ComboPlacement&, const ComboPlacement&) = default;
};
ComboPlacement comboPlacement(LauncherPosition position, const LauncherMetrics& metrics);

// "<title> [ON]" or "[OFF]", a line break and the target's name (nothing
// when there is no existing target), then a line break and status panel 1's
// note when there is one, cut to kTrayTooltipLength characters without
// splitting one. The name gives up room first, so the note stays whole.
std::string trayTooltip(const std::string& plainTitle, bool watchOn, const std::string& targetName,
                        const std::string& note);

}  // namespace kirvo
