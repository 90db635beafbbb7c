#pragma once

// Names of the string table's ids (resources/strings.txt): English at the id, Japanese at id + 1000.

namespace kirvo::strings {

inline constexpr int kVerdictCompiled = 640;
inline constexpr int kVerdictError = 641;
inline constexpr int kVerdictOneError = 642;
inline constexpr int kVerdictErrors = 643;
inline constexpr int kVerdictEmptyOutput = 644;
inline constexpr int kVerdictStopped = 645;
inline constexpr int kTargetWaiting = 646;
inline constexpr int kTitleFailedMark = 647;

}  // namespace kirvo::strings
