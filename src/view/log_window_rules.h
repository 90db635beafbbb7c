#pragma once

// The log window's rules, free of any toolkit: what it shows and which of its
// lines are compiler messages, where it opens, what a key, a deactivation and
// a close do, and when its placement is kept. The widget asks and carries out
// the answer; the settings file is read and written here.

#include <cstddef>
#include <optional>
#include <string>

#include "pipeline/editor_start.h"
#include "storage/app_state.h"
#include "view/log_window_messages.h"
#include "view/window_geometry.h"

namespace kirvo {

enum class LogWindowAction {
    None,
    Close,      // close the window: its unload decides what that means
    Reload,     // ShowResult(0): the log again, without a header
    Hide,       // the window becomes invisible
    Move,       // place the window at the answer's rect
    Resize,     // the same, with a new size
    UnloadAll,  // command mode: the unload goes on and ends the program
    Select,     // select the answer's line (a marked one)
    OpenEditor, // OpenEditor(the answer's line)
};

struct LogWindowKeyAnswer {
    LogWindowAction action = LogWindowAction::None;
    bool used = false;  // the key goes no further (not to the text box)
    WindowRect placed;  // Move and Resize
    std::size_t line = 0;  // Select and OpenEditor
};

class LogWindowRules {
public:
    explicit LogWindowRules(AppState& state) : state_(state) {}

    // The text for status 0 to 3 and the log of the target file, with its
    // compiler messages marked (the configuration's ErrorPattern, read now).
    // nullopt when the log exists but cannot be read: the window keeps its
    // text, and these rules its marks.
    std::optional<LogWindowText> ShowResult(int status);
    const std::vector<LogLineMark>& marks() const { return shown_.marks; }

    // Opens the editor at the message on line (a double click, or Enter);
    // nothing for a line without one. The status text to show: "" when the
    // editor started or nothing was to be opened.
    std::string OpenEditor(std::size_t line, WindowHandle owner, const ProgramStarter& start = RunProgram);

    // The stored placement to apply at the first load; nullopt once loaded.
    // Without a stored position (a first start) the window goes beside
    // launcher (its outer rect, when it shows): below it, else to its right,
    // else above it, whichever lies on the screen; never over it.
    std::optional<WindowRect> Form_Load(const std::optional<WindowRect>& launcher = std::nullopt,
                                        ScreenSize screen = {});

    // Every key the window sees. keyCode and shift as in view/key_codes.h;
    // current is the window's placement, for the keyboard move and resize;
    // caretLine the line of the text box's caret. Enter on a marked line
    // opens the editor there; Alt+Down and Alt+Up select the next and the
    // previous marked line.
    LogWindowKeyAnswer Form_KeyDown(int keyCode, int shift, const WindowRect& current, ScreenSize screen,
                                    std::size_t caretLine = 0) const;

    // Hide when ResultWindow/AutoClose (read now) is on; else None.
    LogWindowAction Form_Deactivate() const;

    // A close: normalPlacement is the window's placement when it is neither
    // minimized nor maximized (nullopt otherwise), kept when the window was
    // loaded. Answers UnloadAll (command mode, the first time), Hide (window
    // mode while the launcher is not closing: the unload is cancelled) or
    // Close (the unload goes on).
    LogWindowAction Form_Unload(const std::optional<WindowRect>& normalPlacement);

private:
    LogWindowKeyAnswer txtText_KeyDown(int keyCode, int shift) const;
    LogWindowKeyAnswer messageKey(int keyCode, int shift, std::size_t caretLine) const;

    AppState& state_;
    LogWindowText shown_;
    std::string shownTarget_;  // the target whose log is shown: its messages' files are found from it
    bool loaded_ = false;
    bool unloading_ = false;
};

}  // namespace kirvo
