#pragma once

// The ids of the texts in resources/strings.txt (the Japanese text is at the id + 1000).

namespace kirvo::strings {

// Opening the editor at a line a log message names.
inline constexpr int kEditorFileMissing = 620;
inline constexpr int kEditorFileIsProgram = 621;
// The configuration window's field for EditorGoToLine.
inline constexpr int kEditorGoToLineCaption = 622;
// The log window's header: how many errors and warnings were recognised.
inline constexpr int kLogErrorCount = 623;
inline constexpr int kLogWarningCount = 624;

}  // namespace kirvo::strings
