#pragma once

// The launcher's commands in one table: for each its handler, its keys, its
// toolbar button and popup item, and their texts. The key table, the
// captions, the enabled states and the window's toolbar and popup all come
// from it; a new command is one row here and its handler.

#include <array>
#include <cstddef>
#include <span>

namespace kirvo {

class Launcher;

enum class LauncherCommand {
    ShowHelp,         // CMD_ShowHelp
    ShowAbout,        // the About window directly
    ShowFileDialog,   // CMD_ShowFileDialog
    WatchOnOff,       // CMD_WatchOnOff
    Compile,          // CMD_DoCompile (the key; it never stops a compile)
    CompileOrStop,    // the button and item: compiles, or stops the compile that runs
    Play,             // CMD_DoPlay with the current configuration
    ShowLog,          // the log alone
    ShowConfig,       // CMD_ShowConfig(0)
    ShowPopUp,        // CMD_ShowPopUp
    Minimize,
    Close,
    NextLauncherPos,  // CMD_NextLauncherPos
    ShowFromTray,     // CMD_OutIconFromTaskTray
};

inline constexpr std::size_t kToolbarButtons = 7;  // buttons 1 to 7
inline constexpr std::size_t kPopupItems = 17;     // items 0 to 16
inline constexpr int kNoSlot = -1;

// The keys keyCode first to last (view/key_codes.h) with exactly this shift
// state run the command; an empty range (first > last) is no key.
struct CommandKeys {
    int first = 0;
    int last = -1;
    int shift = 0;
    bool onlyWithAltPopUp = false;  // only while UseAltPopUp is on
};

struct LauncherCommandRow {
    LauncherCommand id;
    void (*handler)(Launcher&);
    std::array<CommandKeys, 2> keys;
    int button = kNoSlot;     // toolbar button, from 1
    int popupItem = kNoSlot;  // popup item, from 0
    int tooltip = 0;          // the button's text and tooltip
    int caption = 0;          // the popup item's caption
    const char* buttonName = "";
    int image = 0;            // the button's image, from 1; 0 when the state decides it
    bool toggles = false;     // the button stays pressed while on
};

// The popup's items that are no command.
enum class PopupSlotKind { Command, Separator, Recent, Script, Player };
struct PopupSlot {
    PopupSlotKind kind = PopupSlotKind::Separator;
    LauncherCommand command{};  // for Command
    int caption = 0;
};

std::span<const LauncherCommandRow> launcherCommands();
const LauncherCommandRow& commandRow(LauncherCommand id);
// The popup's items 0 to 16 in order.
const std::array<PopupSlot, kPopupItems>& popupSlots();
// The item of a submenu; kNoSlot for none.
int popupItemOf(PopupSlotKind kind);

}  // namespace kirvo
