// The built-in message forms, matched by hand: each form is a few forward
// scans of the line, so a line costs time in proportion to its length
// whatever its bytes.

#include <cstdint>
#include <string_view>

#include "pipeline/log_messages.h"
#include "platform/text.h"

namespace kirvo {

namespace {

using std::string_view;
constexpr auto npos = string_view::npos;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The run of digits at pos: its end, and its value, or -1 when it is above
// kMaxMessageLine (however many digits it has). npos when pos holds no digit.
// Inline in each form: a line's numbers are much of what matching it costs.
[[gnu::always_inline]] inline std::size_t readNumber(string_view text, std::size_t pos, long& value) {
    if (pos >= text.size() || !isDigit(text[pos])) return npos;
    std::int64_t number = 0;  // wider than long on Windows, so that it cannot wrap
    std::size_t end = pos;
    for (; end < text.size() && isDigit(text[end]); ++end) {
        // Past the limit it stays past it; the rest is only skipped.
        if (number <= kMaxMessageLine) number = number * 10 + (text[end] - '0');
    }
    value = number > kMaxMessageLine ? -1 : static_cast<long>(number);
    return end;
}

bool usableLine(long line) { return line >= 1 && line <= kMaxMessageLine; }
long usableColumn(long column) { return column >= 1 && column <= kMaxMessageLine ? column : 0; }

// A file name as a message prints it: not empty, and not a bare number or
// time of day ("12:30:45" is no file and line).
bool plausibleFile(string_view file) {
    for (char c : file) {
        if (!isDigit(c) && c != ':' && !isBlank(c)) return true;
    }
    return false;
}

struct SeverityName {
    string_view word;
    MessageSeverity severity;
};
// "fatal error" before "error", so that a message opening with it loses both words.
constexpr SeverityName kSeverityNames[] = {{"fatal error", MessageSeverity::Error},
                                           {"error", MessageSeverity::Error},
                                           {"warning", MessageSeverity::Warning},
                                           {"note", MessageSeverity::Note}};

// The severity a message opens with ("error: ...", "warning C4005: ...",
// "fatal error: ..."), stripped with its colon from text. Without a colon
// right after the word (or after one code word) the text stays whole (a word
// alone leaves no text), and
// "note" counts only with its colon: in a song a note is mostly a note.
bool takeLeadingSeverity(string_view& text, MessageSeverity& severity) {
    if (text.empty()) return false;
    const char first = toLowerAscii(text[0]);
    if (first != 'f' && first != 'e' && first != 'w' && first != 'n') return false;
    for (const SeverityName& w : kSeverityNames) {
        if (w.word[0] != first) continue;
        if (!startsWithNoCase(text, w.word)) continue;
        std::size_t end = w.word.size();
        if (end < text.size() && (isLetter(text[end]) || isDigit(text[end]))) continue;
        std::size_t colon = end;
        if (colon < text.size() && text[colon] == ' ') {
            std::size_t code = colon + 1;
            while (code < text.size() && (isLetter(text[code]) || isDigit(text[code]))) ++code;
            if (code > colon + 1) colon = code;
        }
        const bool hasColon = colon < text.size() && text[colon] == ':';
        if (w.severity == MessageSeverity::Note && !hasColon) return false;
        severity = w.severity;
        if (end == text.size()) {
            text = {};  // the word alone
        } else if (hasColon) {
            text = blankTrimmed(text.substr(colon + 1));
        }
        return true;
    }
    return false;
}

// The first of the words error, warning and "note:" anywhere in text (as a
// whole word, any case); error when none.
MessageSeverity severityNamedIn(string_view text) {
    std::size_t first = npos;
    MessageSeverity severity = MessageSeverity::Error;
    for (const SeverityName& w : kSeverityNames) {
        for (std::size_t at = findNoCase(text, w.word); at != npos && at < first;
             at = findNoCase(text, w.word, at + 1)) {
            const std::size_t end = at + w.word.size();
            const bool wordStart = at == 0 || !isLetter(text[at - 1]);
            const bool wordEnd = w.severity == MessageSeverity::Note
                                     ? end < text.size() && text[end] == ':'
                                     : end == text.size() || !isLetter(text[end]);
            if (wordStart && wordEnd) {
                first = at;
                severity = w.severity;
                break;
            }
        }
    }
    return severity;
}

void fill(LogMessage& message, string_view file, long line, long column, string_view text) {
    message.file = blankTrimmed(file);
    message.line = line;
    message.column = usableColumn(column);
    text = blankTrimmed(text);
    MessageSeverity severity = MessageSeverity::Error;
    takeLeadingSeverity(text, severity);
    message.severity = severity;
    message.text = text;
}

// file:line: text and file:line:col: text. The location ends the line or is
// followed by ": " (or a tab); the file part holds no ": ", so a drive
// letter ("C:\...") is part of the file, and prose with a colon is no file.
bool matchColonForm(string_view line, LogMessage& message) {
    for (std::size_t colon = line.find(':'); colon != npos; colon = line.find(':', colon + 1)) {
        if (colon + 1 < line.size() && isBlank(line[colon + 1])) return false;
        if (colon == 0) continue;
        long number = 0;
        const std::size_t lineEnd = readNumber(line, colon + 1, number);
        if (lineEnd == npos) continue;
        long column = 0;
        std::size_t end = lineEnd;
        if (end < line.size() && line[end] == ':') {
            const std::size_t columnEnd = readNumber(line, end + 1, column);
            if (columnEnd != npos) {
                end = columnEnd;
            } else {
                column = 0;
            }
        }
        const auto endsLocation = [&](std::size_t at) {
            return at == line.size() ||
                   (line[at] == ':' && (at + 1 == line.size() || isBlank(line[at + 1])));
        };
        if (!endsLocation(end)) {
            // "file:12:3x" is no column; "file:12: ..." may still follow.
            if (end == lineEnd || !endsLocation(lineEnd)) continue;
            end = lineEnd;
            column = 0;
        }
        const string_view file = line.substr(0, colon);
        if (!usableLine(number) || !plausibleFile(blankTrimmed(file))) continue;
        fill(message, file, number, column, end < line.size() ? line.substr(end + 1) : string_view{});
        return true;
    }
    return false;
}

// file(line) : text and file(line,col): text.
bool matchParenForm(string_view line, LogMessage& message) {
    for (std::size_t open = line.find('('); open != npos; open = line.find('(', open + 1)) {
        if (open == 0) continue;
        long number = 0;
        std::size_t end = readNumber(line, open + 1, number);
        if (end == npos) continue;
        long column = 0;
        if (end < line.size() && line[end] == ',') {
            end = readNumber(line, end + 1, column);
            if (end == npos) continue;
        }
        if (end >= line.size() || line[end] != ')') continue;
        std::size_t colon = end + 1;
        while (colon < line.size() && isBlank(line[colon])) ++colon;
        if (colon >= line.size() || line[colon] != ':') continue;
        const string_view file = blankTrimmed(line.substr(0, open));
        if (file.find(": ") != npos) return false;
        if (!usableLine(number) || !plausibleFile(file)) continue;
        fill(message, file, number, column, line.substr(colon + 1));
        return true;
    }
    return false;
}

// Error in line N : text, Warning in line-char N-M : text (M counted from 0).
bool matchLineCharForm(string_view line, LogMessage& message) {
    string_view rest = blankTrimmed(line);
    if (rest.empty()) return false;
    const char first = toLowerAscii(rest[0]);
    if (first != 'e' && first != 'w') return false;
    MessageSeverity severity = MessageSeverity::Error;
    if (startsWithNoCase(rest, "error in line")) {
        rest.remove_prefix(13);
    } else if (startsWithNoCase(rest, "warning in line")) {
        rest.remove_prefix(15);
        severity = MessageSeverity::Warning;
    } else {
        return false;
    }
    long number = 0;
    long column = 0;
    std::size_t end = npos;
    if (startsWithNoCase(rest, "-char ")) {
        end = readNumber(rest, 6, number);
        if (end == npos || end >= rest.size() || rest[end] != '-') return false;
        long character = 0;
        end = readNumber(rest, end + 1, character);
        if (end == npos) return false;
        column = character >= 0 && character < kMaxMessageLine ? character + 1 : 0;
    } else if (!rest.empty() && rest[0] == ' ') {
        end = readNumber(rest, 1, number);
        if (end == npos) return false;
    } else {
        return false;
    }
    while (end < rest.size() && isBlank(rest[end])) ++end;
    if (end < rest.size() && rest[end] != ':') return false;
    if (!usableLine(number)) return false;
    fill(message, {}, number, column, end < rest.size() ? rest.substr(end + 1) : string_view{});
    message.severity = severity;
    return true;
}

// The next "line" at or after from, in any case: four bytes compared at
// once, each folded to lower case (which leaves no other letters equal).
std::size_t findLineWord(string_view text, std::size_t from) {
    static constexpr unsigned char kWord[4] = {'l', 'i', 'n', 'e'};
    if (text.size() < 4) return npos;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t at = from; at + 4 <= text.size(); ++at) {
        if ((bytes[at] | 0x20) != kWord[0]) continue;
        if ((bytes[at + 1] | 0x20) == kWord[1] && (bytes[at + 2] | 0x20) == kWord[2] &&
            (bytes[at + 3] | 0x20) == kWord[3]) {
            return at;
        }
    }
    return npos;
}

// "line N" (so also "in line N") anywhere, as words, with no file: the target.
bool matchLineWord(string_view line, LogMessage& message) {
    for (std::size_t at = findLineWord(line, 0); at != npos; at = findLineWord(line, at + 1)) {
        if (at > 0 && isLetter(line[at - 1])) continue;
        std::size_t digits = at + 4;
        if (digits >= line.size() || !isBlank(line[digits])) continue;
        while (digits < line.size() && isBlank(line[digits])) ++digits;
        long number = 0;
        const std::size_t end = readNumber(line, digits, number);
        if (end == npos) continue;
        if (end < line.size() && isLetter(line[end])) continue;
        if (!usableLine(number)) continue;
        message.file = {};
        message.line = number;
        message.column = 0;
        message.severity = severityNamedIn(line);
        message.text = blankTrimmed(line);
        return true;
    }
    return false;
}

}  // namespace

bool MatchBuiltInForms(string_view line, LogMessage& message, unsigned forms) {
    return ((forms & kColonForm) && matchColonForm(line, message)) ||
           ((forms & kParenForm) && matchParenForm(line, message)) ||
           ((forms & kLineWordForms) && (matchLineCharForm(line, message) || matchLineWord(line, message)));
}

}  // namespace kirvo
