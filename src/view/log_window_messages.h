#pragma once

// The compiler messages of the log window: which of its lines name a place
// in a file, how each kind stands out, the header that counts them, and the
// moves between them. Free of any toolkit; LogWindowRules holds them.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pipeline/editor_start.h"
#include "pipeline/log_messages.h"

namespace kirvo {

// A line of the window's text (from 0) that holds a recognised message.
struct LogLineMark {
    std::size_t line = 0;
    MessageSeverity severity = MessageSeverity::Error;
    SourcePlace place;
    friend bool operator==(const LogLineMark&, const LogLineMark&) = default;
};

// How a marked line stands out. Every kind differs from the others and from
// a plain line in its glyph (in the margin) and its weight, not only in its
// tint; the tint is a hue mixed into the palette's base colour by the given
// part, so that it reads on light and dark palettes alike.
struct LogMarkStyle {
    const char* glyph;  // UTF-8
    bool bold;
    bool italic;
    unsigned tintRgb;   // 0xRRGGBB
    double tintPart;    // 0 to 1
};
const LogMarkStyle& logMarkStyle(MessageSeverity severity);

// What the window shows for a compile result.
struct LogWindowText {
    std::string text;
    std::vector<LogLineMark> marks;  // in the order of their lines
    std::size_t errors = 0;
    std::size_t warnings = 0;
    // The line selected at once: the first error, else the first warning
    // (a note alone selects nothing).
    std::optional<std::size_t> selected;
};

// The header's count: "Errors: 2, warnings: 1".
std::string MessageCountText(std::size_t errors, std::size_t warnings, int languageOffset);

// The text of ResultText (Kirvo's own leading part of ownLength bytes, then
// the log) with the messages of its log part recognised by pattern (as
// LogMessageMatcher takes it). When any is recognised, the header says how
// many errors and warnings: after the verdict on its first line, or, for a
// text without a verdict, on a header line of its own with the rule under
// it. The whole stays within kLogTextLimit; a mark past the end goes.
LogWindowText MarkLogMessages(std::string text, std::size_t ownLength, std::string_view pattern,
                              int languageOffset);

// The marked line after (Down) or before (Up) line; nullopt when there is none.
std::optional<std::size_t> NextMarkedLine(const std::vector<LogLineMark>& marks, std::size_t line);
std::optional<std::size_t> PreviousMarkedLine(const std::vector<LogLineMark>& marks, std::size_t line);
// The mark on line, or nullptr.
const LogLineMark* MarkOnLine(const std::vector<LogLineMark>& marks, std::size_t line);

}  // namespace kirvo
