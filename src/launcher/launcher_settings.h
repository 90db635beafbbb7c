#pragma once

// The launcher's own reading of its settings: numbers that are missing or
// not numbers give the key's default, and values the window cannot take
// give a safe one.

#include <cstdint>
#include <string>
#include <string_view>

#include "launcher/launcher_view.h"
#include "storage/settings_keys.h"

namespace kirvo {

inline constexpr std::int32_t kMaxTimerInterval = 65535;
inline constexpr int kDefaultIconSize = 16;

// The leading integer of text (blanks and tabs skipped, an optional sign,
// decimal digits), held at the bounds of int32 instead of wrapping; the
// default when the text starts with no number.
std::int32_t readNumber(const IntKey& key, const std::string& file);
std::int32_t numberOrDefault(std::string_view text, std::int32_t defaultValue);
// readNumber of a width or height: one that is not positive is the default.
std::int32_t readSize(const IntKey& key, const std::string& file);

// 0 to 65535 ms as given; anything else is the default of TimerInterval.
std::int32_t timerIntervalFrom(std::int32_t ms);
// 1 to 64 as given; anything else 16.
int iconSizeFrom(std::int32_t pixels);
// 1 and 2 as given; anything else the toolbar position 0.
LauncherPosition launcherPositionFrom(std::int32_t mode);

// The decimal text of a single-precision number as the settings file keeps
// window placements: at most 7 significant digits, no trailing zeros, an
// exponent (E+07) only for very large or small values; independent of the
// locale.
std::string singlePrecisionText(float value);

}  // namespace kirvo
