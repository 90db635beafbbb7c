#pragma once

// The configuration window's frame, free of any toolkit: which page shows,
// where the window opens and at what size, what Enter, Esc and the close box
// do, when activation reloads the fields, and when the position is kept.

#include <optional>

#include "config/config_values.h"
#include "storage/app_state.h"
#include "view/window_geometry.h"

namespace kirvo::config {

inline constexpr int kConfigPages = 5;
// The window's own size: the width may change, the height is held.
inline constexpr int kConfigWidthTwips = 7400;
inline constexpr int kConfigHeightTwips = 7000;

enum class ConfigKeyAction { None, Ok, Cancel };

// The two files the window edits: the settings file's fields and lists, and
// the fields of the configuration the selector names.
enum class FileFields { Settings, Configuration };
// Whether a and b agree in the fields of file.
bool sameFields(FileFields file, const ConfigWindowValues& a, const ConfigWindowValues& b);

enum class ConfigCloseAnswer {
    Hide,   // the program goes on: the window is only hidden
    Close,  // the program ends: the window unloads
};

class ConfigWindowFrame {
public:
    explicit ConfigWindowFrame(const AppState& state) : state_(state) {}

    // The page that shows, 0 to 4.
    int CurrentPage() const { return CurrentPage_; }
    // The page ShowConfig(tab) opens: tab 1 to 5 that page, anything else
    // the page last shown.
    int pageForTab(int tab) const;
    // Makes page current; false when it already was or is no page.
    bool ViewChangePage(int page);

    // Where the window opens: ConfigureWindow/Left and Top, at its own size.
    WindowRect loadPlacement() const;

    // Enter (13, or the keypad's separator 108) is OK and Esc is Cancel in
    // the window's text fields and check boxes; modifiers are not looked at.
    static ConfigKeyAction KeyDownCommand(int keyCode);

    // Activation reads the fields of file again when the file changed since
    // the window read or wrote it (read: what it held then; now: what it
    // holds) and nothing typed into them waits to be saved (saved: the values
    // as last loaded or saved). Typed values stay: a save asks before it
    // writes them over the change.
    static bool reloadsOnActivation(FileFields file, const ConfigWindowValues& shown, const ConfigWindowValues& saved,
                                    const ConfigWindowValues& read, const ConfigWindowValues& now);

    // The close box, or the end of the program (Terminating). A window that
    // unloads in the normal state keeps its position: normalPlacement.
    ConfigCloseAnswer Form_Unload(const std::optional<WindowRect>& normalPlacement) const;

private:
    const AppState& state_;
    int CurrentPage_ = 0;
};

}  // namespace kirvo::config
