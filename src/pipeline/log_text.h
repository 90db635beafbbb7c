#pragma once

// The text the log window shows for a compile result: the log file of the
// target, headed by the verdict for results 1, 2 and 3.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kirvo {

// The text box holds at most this many UTF-16 code units.
inline constexpr std::size_t kLogTextLimit = 65535;
inline constexpr std::size_t kLogRuleWidth = 78;

// The target with the extension "log"; "" for no target, so that no stray
// ".log" in the working folder is ever taken for it.
std::string LogFilePath(std::string_view targetFile);

// The file's lines, each followed by "\n". A line ends at CR or CR LF; a lone
// LF is kept as it is inside its line.
std::string JoinLogLines(std::string_view fileBytes);

// The longest prefix of text that fits in limit UTF-16 code units, never
// cutting a UTF-8 sequence (a byte that starts no valid sequence counts as one
// unit, as it becomes one replacement character on display).
std::string CutToUtf16Units(std::string_view text, std::size_t limit);

// The text for status 0, 1, 2 or 3 (stopped) and the log file at logPath, cut to
// kLogTextLimit. nullopt when the log exists but cannot be read: the window
// then keeps the text it has. ownLength, when given, gets the length of the
// leading part that is Kirvo's own UTF-8 text; the rest is the log's bytes.
std::optional<std::string> ResultText(int status, const std::string& logPath, int languageOffset,
                                      std::size_t* ownLength = nullptr);

}  // namespace kirvo
