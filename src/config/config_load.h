#pragma once

// `LoadConfigure`, `ViewChangeConfigure`, `LoadFilterItems` and
// `LoadExternalProgramItems` as loaders of the window's records: each reads
// its file once and returns what the fields and lists show. Texts are kept as
// stored (no macro expansion): the window edits what is written back.
//
// Hand-edited files may hold values no control can show:
// - a window-state code 1 to 3 is the position 0 to 2; 0 is no selection
//   (what the window itself saves for one); any other code shows "Normal",
//   as the runner starts such a code normal;
// - a check value other than 0 to 2 shows as 0 (cleared);
// - a list count below 0 reads as 0, and no list runs past the highest item
//   number that has a key (nor past kMaxListItems), so a count of two
//   thousand million costs nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "config/config_values.h"

namespace kirvo::config {

SettingsValues loadSettingsValues(const std::string& settingsFile);

// A missing file gives the defaults: empty texts, cleared boxes, both window
// states "Normal".
ConfigurationValues loadConfigurationValues(const std::string& configurationFile);

std::vector<FilterItem> loadFilterItems(const std::string& settingsFile);
// WindowState is held to a code the window-state list can show (0 to 3;
// anything else is 1, "Normal").
std::vector<ExternalProgramItem> loadExternalProgramItems(const std::string& settingsFile);

// The position a window-state list shows for a stored code (rules above).
int windowStatePosition(std::int32_t storedCode);
// The value a check box shows for a stored value (rules above).
CheckValue checkValue(std::int32_t storedValue);

}  // namespace kirvo::config
