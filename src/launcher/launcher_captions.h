#pragma once

// The launcher window's captions: the fixed ones of a language, and the
// numbered items of its menus.

#include <cstddef>
#include <string>
#include <string_view>

#include "launcher/launcher_view.h"

namespace kirvo {

// Every fixed caption and tooltip of the window at languageOffset.
LauncherCaptions launcherCaptions(int languageOffset);

// "&<n><separator><text>": n is the item's access key; an "&" of text shows
// as itself rather than marking one.
std::string numberedCaption(std::size_t n, std::string_view separator, std::string_view text);

}  // namespace kirvo
