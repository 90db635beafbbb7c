/*
 * Decides where the log window opens and what its keys, deactivation and closing lead to, and
 * leaves carrying out the answers to the caller. The first load reads the placement from the
 * settings file, and a close writes it back. Two flags link the calls: the loaded flag lets a
 * close save the placement, and the unloading flag tells the second close in command mode from the
 * first.
 */
#include "view/log_window_rules.h"

#include <utility>

#include "storage/ini_store.h"
#include "storage/settings_keys.h"

namespace kirvo {

namespace {

bool isFunctionKey(int keyCode) {
    return keyCode >= kKeyF1 && keyCode <= kKeyF12;
}

}  // namespace

std::optional<WindowRect> LogWindowRules::Form_Load(const std::optional<WindowRect>& launcher, ScreenSize screen) {
    if (loaded_) return std::nullopt;
    loaded_ = true;
    const std::string& ini = state_.SettingsFile;
    WindowRect placed{readInt(settings::LogWindowLeft, ini), readInt(settings::LogWindowTop, ini),
                      readInt(settings::LogWindowWidth, ini), readInt(settings::LogWindowHeight, ini)};
    // A number from readInt cannot tell a missing entry from a stored one, so the raw text is read
    // with an empty default. Either coordinate being stored is enough to keep the placement as
    // read.
    const auto stored = [&](const IntKey& key) { return !ReadIniString(key.section, key.key, "", ini).empty(); };
    if (!launcher || stored(settings::LogWindowLeft) || stored(settings::LogWindowTop)) return placed;
    const WindowRect& l = *launcher;
    const auto onScreen = [&](int left, int top) {
        // A screen size of 0, the default argument, switches off the check on that axis. A window
        // that ends exactly at the screen's edge still counts as on it.
        return left >= 0 && top >= 0 && (screen.width <= 0 || left + placed.width <= screen.width) &&
               (screen.height <= 0 || top + placed.height <= screen.height);
    };
    const std::pair<int, int> beside[] = {
        {l.left, l.top + l.height}, {l.left + l.width, l.top}, {l.left, l.top - placed.height}};
    // Below the launcher is also the choice when none of the three places fits. With a launcher at
    // top 6000 and 3000 high, a log 4000 high and a screen of 12000, below would end at 13000 and
    // fails; to the right it ends at 10000 and is taken if the width fits too.
    std::pair<int, int> chosen = beside[0];
    for (const auto& place : beside) {
        if (onScreen(place.first, place.second)) {
            chosen = place;
            break;
        }
    }
    placed.left = chosen.first;
    placed.top = chosen.second;
    return placed;
}

LogWindowKeyAnswer LogWindowRules::Form_KeyDown(int keyCode, int shift, const WindowRect& current,
                                                ScreenSize screen) const {
    LogWindowKeyAnswer answer;
    const KeyboardMoveResize moved = blnKeyboardMoveResize(current, keyCode, shift, true, screen);
    if (moved.used()) {
        answer.placed = *moved.placed;
        // Shift alone tells the two apart, since the keyboard rule resizes for its combinations
        // with Shift and moves for those without.
        answer.action = (shift & kShiftMask) ? LogWindowAction::Resize : LogWindowAction::Move;
        answer.used = true;
        return answer;
    }
    return txtText_KeyDown(keyCode, shift);
}

LogWindowKeyAnswer LogWindowRules::txtText_KeyDown(int keyCode, int shift) const {
    if (keyCode != kKeyEscape && !isFunctionKey(keyCode)) return {};
    // Alt alone leaves the key unused, so that Alt+F4 is not taken here.
    if (shift == kAltMask) return {};
    if (shift == 0) return {state_.WindowMode ? LogWindowAction::Hide : LogWindowAction::Close, true, {}};
    // A modified Esc is used even when it changes nothing.
    if (keyCode == kKeyEscape) return {Form_Deactivate(), true, {}};
    // What is left are function keys with Shift, Ctrl or a combination of modifiers, such as
    // Shift+F5.
    return {LogWindowAction::Reload, true, {}};
}

LogWindowAction LogWindowRules::Form_Deactivate() const {
    return readFlag(settings::AutoClose, state_.SettingsFile) ? LogWindowAction::Hide
                                                                          : LogWindowAction::None;
}

LogWindowAction LogWindowRules::Form_Unload(const std::optional<WindowRect>& normalPlacement) {
    // A window that was never loaded has no placement of its own to keep.
    if (loaded_ && normalPlacement) {
        // The placement is written before the answer is chosen, so it is kept even when the window
        // is only hidden.
        const WindowRect& r = *normalPlacement;
        WriteIniStrings({iniWrite(settings::LogWindowTop, r.top), iniWrite(settings::LogWindowLeft, r.left),
                         iniWrite(settings::LogWindowWidth, r.width), iniWrite(settings::LogWindowHeight, r.height)},
                        state_.SettingsFile);
    }
    if (!state_.WindowMode) {
        // UnloadAll closes this window again: that close just goes on.
        if (unloading_) return LogWindowAction::Close;
        unloading_ = true;
        return LogWindowAction::UnloadAll;
    }
    return state_.Terminating ? LogWindowAction::Close : LogWindowAction::Hide;
}

}  // namespace kirvo
