#pragma once

// The launcher window's captions: the fixed ones of a language, and the
// numbered items of its menus.

#include <cstddef>
#include <string>
#include <string_view>

#include "launcher/launcher_command_table.h"
#include "launcher/launcher_view.h"

namespace kirvo {

// Every fixed caption and tooltip of the window at languageOffset.
LauncherCaptions launcherCaptions(int languageOffset);

// A command's button text (its tooltip too) and popup caption at
// languageOffset: its active ones while what it started runs, when it has
// any, else its plain ones.
struct CommandTexts {
    std::string tooltip;
    std::string menuCaption;
    friend bool operator==(const CommandTexts&, const CommandTexts&) = default;
};
CommandTexts commandTexts(LauncherCommand command, bool active, int languageOffset);

// "&<n><separator><text>": n is the item's access key; an "&" of text shows
// as itself rather than marking one.
std::string numberedCaption(std::size_t n, std::string_view separator, std::string_view text);

}  // namespace kirvo
