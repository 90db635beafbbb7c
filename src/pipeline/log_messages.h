#pragma once

// Compiler messages in a log: the lines that name a file and a line in it, so
// that the log window can take the user there, the compile run can call a
// reported error a failed compile, and console mode can repeat them in the
// form other editors' error matchers read.
//
// Built-in forms, tried in this order on each line:
//   file:line:col: error: text      file:line: warning: text
//   file(line) : text               file(line,col): text
//   Error in line N : text          Warning in line-char N-M : text  (M counted from 0)
//   ... line N ...                  (the last resort: no file, the target)
// A configuration's own pattern (RE2 syntax, named groups file, line, col,
// severity, message) replaces them; matching is linear in the log's size for
// either, whatever the pattern and the bytes.
//
// Numbers: a line number must be 1 to kMaxMessageLine, or the line is not a
// reference (and a built-in form then tries the next form); a column outside
// 1 to kMaxMessageLine is unknown (0).
//
// A message's file and text are views into the log's text, not copies: a
// flood of messages then costs no more than the lines it is on. Whoever
// holds messages holds the text they view (LogMessages does, for the log it
// read itself).

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "pipeline/log_line_scan.h"

namespace kirvo {

inline constexpr long kMaxMessageLine = 2147483647;

enum class MessageSeverity { Error, Warning, Note };

struct LogMessage {
    std::size_t logLine = 0;  // 0-based index of the log line it is on
    std::string_view file;    // as printed; "" for the target file
    long line = 0;            // 1-based
    long column = 0;          // 1-based; 0 when unknown
    MessageSeverity severity = MessageSeverity::Error;
    std::string_view text;    // the message, without its location and severity word
};

struct LogMessages {
    std::vector<LogMessage> messages;  // viewing heldLog, or the text given to find
    std::size_t errors = 0;
    std::size_t warnings = 0;
    // Why the configuration's pattern cannot be used ("" when it can, or when
    // there is none); the built-in forms were used instead.
    std::string patternError;
    // The log text the messages view, when they were found in a log read for
    // them (TargetLogMessages); it moves with them.
    std::unique_ptr<char[]> heldLog;
};

// A string that ends with the call it is passed to: messages found in it
// would view freed text, so the calls that find them refuse one.
template <typename Text>
concept TemporaryString = !std::is_lvalue_reference_v<Text> && std::is_same_v<std::remove_cvref_t<Text>, std::string>;

// The lines of a log: each ends at LF, CR or CR LF (the way the log window
// breaks them); a last line without an end counts, an empty log has none.
// Calls onLine(index, line) for each.
template <typename OnLine>
void ForEachLogLine(std::string_view text, OnLine&& onLine) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t index = 0;
    std::size_t start = 0;
    detail::scanLineEnds(bytes, text.size(), [&](std::size_t at) {
        // CR LF is one line end, taken at its CR.
        if (bytes[at] != '\n' || at == 0 || bytes[at - 1] != '\r') onLine(index++, text.substr(start, at - start));
        start = at + 1;
    });
    if (start < text.size()) onLine(index, text.substr(start));
}

// The built-in forms by what each needs in the line: a ':' before a digit,
// a '(' before a digit, "line" before a blank or '-'.
enum BuiltInForms : unsigned { kColonForm = 1, kParenForm = 2, kLineWordForms = 4, kAllBuiltInForms = 7 };

// The message a single line holds in one of the built-in forms given, if any
// (logLine is 0; file and text view line).
bool MatchBuiltInForms(std::string_view line, LogMessage& message, unsigned forms = kAllBuiltInForms);

// A configuration's pattern compiled once, for the many logs of a session.
class LogMessageMatcher {
public:
    // pattern "" (or blanks only): the built-in forms.
    explicit LogMessageMatcher(std::string_view pattern);
    ~LogMessageMatcher();
    LogMessageMatcher(LogMessageMatcher&&) noexcept;
    LogMessageMatcher& operator=(LogMessageMatcher&&) noexcept;

    const std::string& patternError() const { return patternError_; }
    // The message's file and text view line; the messages found view logText.
    bool match(std::string_view line, LogMessage& message) const;
    LogMessages find(std::string_view logText) const;
    template <TemporaryString Text>
    LogMessages find(Text&&) const = delete;

private:
    struct Compiled;
    std::unique_ptr<Compiled> compiled_;  // null: the built-in forms
    std::string patternError_;
};

// The messages of logText (which they view), with pattern as
// LogMessageMatcher takes it.
LogMessages FindLogMessages(std::string_view logText, std::string_view pattern);
template <TemporaryString Text>
LogMessages FindLogMessages(Text&&, std::string_view) = delete;

const char* SeverityWord(MessageSeverity severity);

}  // namespace kirvo
