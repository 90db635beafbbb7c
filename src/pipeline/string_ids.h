#pragma once

// The ids of the string table's texts (resources/strings.txt), by name.

namespace kirvo::strings {

// A configuration's ErrorPattern cannot be used; the RE2 reason follows.
inline constexpr int kErrorPatternUnusable = 610;
// The configuration window's check box for DetectErrorInLog.
inline constexpr int kDetectErrorInLogCaption = 611;

// Opening the editor at a line a log message names.
inline constexpr int kEditorFileMissing = 620;
inline constexpr int kEditorFileIsProgram = 621;
// The configuration window's field for EditorGoToLine.
inline constexpr int kEditorGoToLineCaption = 622;
// The log window's header: how many errors and warnings were recognised.
inline constexpr int kLogErrorCount = 623;
inline constexpr int kLogWarningCount = 624;

}  // namespace kirvo::strings
