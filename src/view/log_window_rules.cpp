/*
 * Turns what happens to the log window into answers for its widget: a text with marks, a rect to
 * place it at, or an action to carry out. ShowResult stores what it returns, and OpenEditor and
 * the key handling look lines up in those stored marks, so line numbers passed in must count from
 * the text last shown. Form_KeyDown tries the keyboard move first, then the message keys, then Esc
 * and the function keys. Form_Load has to run before Form_Unload writes any placement.
 */
#include "view/log_window_rules.h"

#include <utility>

#include "pipeline/log_text.h"
#include "storage/ini_store.h"
#include "storage/program_paths.h"
#include "storage/settings_keys.h"
#include "view/key_codes.h"

namespace kirvo {

namespace {

bool isFunctionKey(int keyCode) {
    return keyCode >= kKeyF1 && keyCode <= kKeyF12;
}

}  // namespace

std::optional<LogWindowText> LogWindowRules::ShowResult(int status) {
    std::size_t own = 0;
    // Nothing is stored until the read has succeeded, so a failed one leaves the marks and their
    // target matching the text still on show.
    std::optional<std::string> text = ResultText(status, LogFilePath(state_.TargetFile), state_.LanguageOffset, &own);
    if (!text) return std::nullopt;
    const std::string pattern =
        readString(configuration::ErrorPattern, ConfigurationPath(true, state_.SettingsFile));
    shown_ = MarkLogMessages(std::move(*text), own, pattern, state_.LanguageOffset);
    // Kept beside the marks because state_.TargetFile can change while this log stays open;
    // OpenEditor passes this copy on.
    shownTarget_ = state_.TargetFile;
    return shown_;
}

std::string LogWindowRules::OpenEditor(std::size_t line, WindowHandle owner, const ProgramStarter& start) {
    const LogLineMark* mark = MarkOnLine(shown_.marks, line);
    if (mark == nullptr) return "";
    return EditorOpenMessage(OpenEditorAt(state_, shownTarget_, mark->place, owner, start), state_.LanguageOffset);
}

std::optional<WindowRect> LogWindowRules::Form_Load(const std::optional<WindowRect>& launcher, ScreenSize screen) {
    if (loaded_) return std::nullopt;
    loaded_ = true;
    const std::string& ini = state_.SettingsFile;
    WindowRect placed{readInt(settings::LogWindowLeft, ini), readInt(settings::LogWindowTop, ini),
                      readInt(settings::LogWindowWidth, ini), readInt(settings::LogWindowHeight, ini)};
    // readInt gives a number either way, so the raw text tells a stored position from a default.
    // One stored coordinate is enough to skip the search below.
    const auto stored = [&](const IntKey& key) { return !ReadIniString(key.section, key.key, "", ini).empty(); };
    if (!launcher || stored(settings::LogWindowLeft) || stored(settings::LogWindowTop)) return placed;
    const WindowRect& l = *launcher;
    // A screen size of 0 or less counts as unknown and limits nothing on that axis.
    const auto onScreen = [&](int left, int top) {
        return left >= 0 && top >= 0 && (screen.width <= 0 || left + placed.width <= screen.width) &&
               (screen.height <= 0 || top + placed.height <= screen.height);
    };
    // With a launcher of 6000 by 4000 at (1000, 1000), a log window of 8000 by 5000 and a screen
    // of 20000 by 9000, below ends at 10000 and fails; the right, at (7000, 1000), fits and is
    // taken.
    const std::pair<int, int> beside[] = {
        {l.left, l.top + l.height}, {l.left + l.width, l.top}, {l.left, l.top - placed.height}};
    // Stays the choice when no place fits, even though the window then runs off the screen.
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
                                                ScreenSize screen, std::size_t caretLine) const {
    LogWindowKeyAnswer answer;
    const KeyboardMoveResize moved = blnKeyboardMoveResize(current, keyCode, shift, true, screen);
    if (moved.used()) {
        answer.placed = *moved.placed;
        answer.action = (shift & kShiftMask) ? LogWindowAction::Resize : LogWindowAction::Move;
        answer.used = true;
        return answer;
    }
    if (const LogWindowKeyAnswer message = messageKey(keyCode, shift, caretLine); message.used) return message;
    return txtText_KeyDown(keyCode, shift);
}

LogWindowKeyAnswer LogWindowRules::messageKey(int keyCode, int shift, std::size_t caretLine) const {
    if (keyCode == kKeyEnter && shift == 0 && MarkOnLine(shown_.marks, caretLine) != nullptr) {
        return {LogWindowAction::OpenEditor, true, {}, caretLine};
    }
    if ((keyCode == kKeyDown || keyCode == kKeyUp) && shift == kAltMask) {
        const auto to = keyCode == kKeyDown ? NextMarkedLine(shown_.marks, caretLine)
                                            : PreviousMarkedLine(shown_.marks, caretLine);
        // Used even at the last one: the caret stays on it.
        if (!to) return {LogWindowAction::None, true, {}, 0};
        return {LogWindowAction::Select, true, {}, *to};
    }
    return {};
}

LogWindowKeyAnswer LogWindowRules::txtText_KeyDown(int keyCode, int shift) const {
    if (keyCode != kKeyEscape && !isFunctionKey(keyCode)) return {};
    // Left unused so that combinations such as Alt+F4 keep their system meaning.
    if (shift == kAltMask) return {};
    if (shift == 0) return {state_.WindowMode ? LogWindowAction::Hide : LogWindowAction::Close, true, {}};
    // A modified Esc is used even when it changes nothing.
    if (keyCode == kKeyEscape) return {Form_Deactivate(), true, {}};
    return {LogWindowAction::Reload, true, {}};
}

LogWindowAction LogWindowRules::Form_Deactivate() const {
    return readFlag(settings::AutoClose, state_.SettingsFile) ? LogWindowAction::Hide
                                                                          : LogWindowAction::None;
}

LogWindowAction LogWindowRules::Form_Unload(const std::optional<WindowRect>& normalPlacement) {
    // A window that was never loaded has no placement of its own to keep.
    if (loaded_ && normalPlacement) {
        const WindowRect& r = *normalPlacement;
        // Written before the answer is chosen, so a close that only hides the window keeps its
        // placement too.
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
