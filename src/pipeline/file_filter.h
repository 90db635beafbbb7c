#pragma once

// The file filter: which configuration the settings register for a file's
// extension.

#include <cstdint>
#include <string>

namespace kirvo {

inline constexpr std::int32_t kFilterNoItems = 0;
inline constexpr std::int32_t kFilterNoMatch = 1;
inline constexpr std::int32_t kFilterConfigurationMissing = 2;  // name set, cfg/<name>.ini absent
inline constexpr std::int32_t kFilterConfigurationFound = 3;    // name set, cfg/<name>.ini present
inline constexpr std::int32_t kFilterNoConfiguration = 4;       // the matching item names none

// The first filter item whose extension list contains the path's extension
// (as a plain substring, ASCII case ignored) decides. name receives the item's
// configuration for results 2 and 3 and is left alone otherwise.
std::int32_t lngGetConfigByExtension(const std::string& path, std::string& name, const std::string& settingsFile);

}  // namespace kirvo
