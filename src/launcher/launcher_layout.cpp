// Layout and task tray: the rules behind launcher_positions_tray.cpp.
#include "launcher/launcher_layout.h"

#include <algorithm>

#include "platform/text.h"

namespace kirvo {

namespace {

constexpr int kBelowToolbarGap = 20;

}  // namespace

// A client width below zero is held at 0, so the combo box is never given a negative width.
ComboPlacement comboPlacement(LauncherPosition position, const LauncherMetrics& metrics) {
    const int width = std::max(0, metrics.clientWidth);
    if (position == LauncherPosition::BelowToolbar) return {0, metrics.toolbarHeight + kBelowToolbarGap, width};
    return {0, 0, width};
}

std::string trayTooltip(const std::string& plainTitle, bool watchOn, const std::string& targetName) {
    const std::string full = plainTitle + " [" + (watchOn ? "ON" : "OFF") + "]\r\n" + targetName;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < full.size(); ++i) {
        if (isUtf8Continuation(full[i])) continue;
        // Reached at the first byte of character 64: the cut falls just before it, so a multi-byte
        // character is kept or dropped whole, and a text of exactly 63 characters passes uncut.
        if (characters == kTrayTooltipLength) return full.substr(0, i);
        ++characters;
    }
    return full;
}

}  // namespace kirvo
