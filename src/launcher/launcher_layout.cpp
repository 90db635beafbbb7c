// Layout and task tray: the rules behind launcher_positions_tray.cpp.
#include "launcher/launcher_layout.h"

#include <algorithm>

#include "platform/text.h"

namespace kirvo {

namespace {

constexpr int kBelowToolbarGap = 20;

}  // namespace

ComboPlacement comboPlacement(LauncherPosition position, const LauncherMetrics& metrics) {
    // A negative client width becomes 0, so the combo box never gets a negative width.
    const int width = std::max(0, metrics.clientWidth);
    if (position == LauncherPosition::BelowToolbar) return {0, metrics.toolbarHeight + kBelowToolbarGap, width};
    return {0, 0, width};
}

std::string trayTooltip(const std::string& plainTitle, bool watchOn, const std::string& targetName,
                        const std::string& note) {
    const std::string head = plainTitle + " [" + (watchOn ? "ON" : "OFF") + "]\r\n";
    const std::string tail = note.empty() ? std::string() : "\r\n" + note;
    // The name gets what head and tail leave of the 63 characters: a 10-character title with ON
    // makes a head of 17, a 20-character note a tail of 22, so 24 remain for the name.
    const std::size_t fixed = characterCount(head) + characterCount(tail);
    // The comparison comes first because the unsigned subtraction would wrap to a huge room.
    const std::size_t nameRoom = fixed < kTrayTooltipLength ? kTrayTooltipLength - fixed : 0;
    // The outer cut matters only when head and tail alone exceed the limit.
    return firstCharacters(head + firstCharacters(targetName, nameRoom) + tail, kTrayTooltipLength);
}

}  // namespace kirvo
