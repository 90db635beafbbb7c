#pragma once

// The ids of the string table's texts (resources/strings.txt), by name.

namespace kirvo::strings {

// A configuration's ErrorPattern cannot be used; the RE2 reason follows.
inline constexpr int kErrorPatternUnusable = 610;
// The configuration window's check box for DetectErrorInLog.
inline constexpr int kDetectErrorInLogCaption = 611;

}  // namespace kirvo::strings
