/*
 * Turns a build log into a list of messages with file, line, column, severity and text, along with
 * error and warning counts. A matcher is built once from a pattern and then holds either a
 * compiled RE2 expression or nothing; with nothing, the built-in forms do the matching. The search
 * walks the log's lines in order, hands each one to whichever of the two applies, and collects the
 * hits. A pattern that fails to compile or lacks a line group still gives results from the
 * built-in forms, with the error text beside them.
 */
#include "pipeline/log_messages.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <re2/re2.h>

#include "pipeline/log_candidate_lines.h"
#include "platform/text.h"

namespace kirvo {

namespace {

// RE2 numbers groups from 1 and keeps 0 for the whole match, so -1 can't collide with a real
// index.
constexpr int kNoGroup = -1;

int groupIndex(const RE2& re, const char* name) {
    const auto& groups = re.NamedCapturingGroups();
    const auto found = groups.find(name);
    return found == groups.end() ? kNoGroup : found->second;
}

// A number group's value: digits alone (blanks around them allowed), 1 to
// kMaxMessageLine; 0 otherwise.
long groupNumber(std::string_view text) {
    text = blankTrimmed(text);
    // The length test comes before the sum, so the value can't overflow; a number zero-padded
    // beyond ten digits gives 0 too.
    if (text.empty() || text.size() > 10) return 0;
    std::int64_t value = 0;  // ten digits fit, on Windows too
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value <= kMaxMessageLine ? static_cast<long>(value) : 0;
}

// Compares only the start of the word, so "Warn" and "warning" agree; an empty or unknown word
// counts as an error.
MessageSeverity severityFromWord(std::string_view word) {
    word = blankTrimmed(word);
    if (startsWithNoCase(word, "warn")) return MessageSeverity::Warning;
    if (startsWithNoCase(word, "note") || startsWithNoCase(word, "info")) return MessageSeverity::Note;
    return MessageSeverity::Error;
}

}  // namespace

struct LogMessageMatcher::Compiled {
    explicit Compiled(std::string_view pattern, const RE2::Options& options)
        : re(re2::StringPiece(pattern.data(), pattern.size()), options) {}
    RE2 re;
    int file = kNoGroup;
    int line = kNoGroup;
    int column = kNoGroup;
    int severity = kNoGroup;
    int message = kNoGroup;
    int groupsNeeded = 0;  // the whole match and every group up to the last named one
};

LogMessageMatcher::LogMessageMatcher(std::string_view pattern) {
    // A blank pattern is no error: compiled_ stays null and patternError_ empty, which selects the
    // built-in forms.
    if (blankTrimmed(pattern).empty()) return;
    RE2::Options options;
    options.set_log_errors(false);
    // Byte by byte: a log in a legacy code page or with stray bytes matches
    // like any other, and a pattern's own non-ASCII text matches the same
    // bytes in the log.
    options.set_encoding(RE2::Options::EncodingLatin1);
    auto compiled = std::make_unique<Compiled>(pattern, options);
    if (!compiled->re.ok()) {
        patternError_ = compiled->re.error();
        return;
    }
    compiled->line = groupIndex(compiled->re, "line");
    if (compiled->line == kNoGroup) {
        patternError_ = "no group named line";
        return;
    }
    compiled->file = groupIndex(compiled->re, "file");
    compiled->column = groupIndex(compiled->re, "col");
    compiled->severity = groupIndex(compiled->re, "severity");
    compiled->message = groupIndex(compiled->re, "message");
    // With file as group 1, line as group 2 and the others absent (-1), this is 1 + 2 = 3 slots.
    // The line group exists by now, so the result is at least 2.
    compiled->groupsNeeded = 1 + std::max({compiled->file, compiled->line, compiled->column, compiled->severity,
                                           compiled->message});
    // Set only after every check has passed, so a non-null compiled_ means a valid expression with
    // a line group.
    compiled_ = std::move(compiled);
}

// Defaulted here and not in the class, because destroying or moving the owned Compiled needs its
// full definition.
LogMessageMatcher::~LogMessageMatcher() = default;
LogMessageMatcher::LogMessageMatcher(LogMessageMatcher&&) noexcept = default;
LogMessageMatcher& LogMessageMatcher::operator=(LogMessageMatcher&&) noexcept = default;

bool LogMessageMatcher::match(std::string_view line, LogMessage& message) const {
    if (!compiled_) return MatchBuiltInForms(line, message);
    const Compiled& c = *compiled_;
    std::vector<re2::StringPiece> groups(static_cast<std::size_t>(c.groupsNeeded));
    if (!c.re.Match(re2::StringPiece(line.data(), line.size()), 0, line.size(), RE2::UNANCHORED, groups.data(),
                    c.groupsNeeded)) {
        return false;
    }
    const auto wanted = [](int index) { return index != kNoGroup; };
    const auto group = [&](int index) {
        if (!wanted(index)) return std::string_view{};
        const re2::StringPiece& piece = groups[static_cast<std::size_t>(index)];
        // An optional group that took no part in the match has null data and reads as empty.
        return piece.data() ? std::string_view(piece.data(), piece.size()) : std::string_view{};
    };
    const long number = groupNumber(group(c.line));
    // Only the leftmost match is tried: if its line number is unusable, the whole line is given
    // up.
    if (number == 0) return false;
    message.file = blankTrimmed(group(c.file));
    message.line = number;
    message.column = groupNumber(group(c.column));
    message.severity = severityFromWord(group(c.severity));
    // The whole log line stands in only when the pattern has no message group; a group that
    // matched nothing leaves the text empty.
    message.text = blankTrimmed(wanted(c.message) ? group(c.message) : line);
    return true;
}

LogMessages LogMessageMatcher::find(std::string_view logText) const {
    LogMessages found;
    found.patternError = patternError_;
    // Reused for each line, so a successful match must set every field or values of an earlier
    // message would leak through.
    LogMessage message;
    const auto take = [&](std::size_t index, std::string_view line, unsigned forms) {
        if (compiled_ ? !match(line, message) : !MatchBuiltInForms(line, message, forms)) return;
        message.logLine = index;
        if (message.severity == MessageSeverity::Error) ++found.errors;
        if (message.severity == MessageSeverity::Warning) ++found.warnings;
        auto& messages = found.messages;
        // The line must be a view into logText, since the pointer difference below measures how
        // far the search has read.
        if (messages.size() == messages.capacity()) {
            // Past the first sixteenth of the log, grown to what the rest
            // would hold at this rate, so that a flood of messages is moved
            // once or twice, not at every doubling.
            const std::size_t read = static_cast<std::size_t>(line.data() + line.size() - logText.data()) + 1;
            std::size_t grown = std::max<std::size_t>(16, messages.size() * 2);
            if (read >= logText.size() / 16) {
                // For a log of 1,600,000 bytes with 16 messages stored and the 17th ending at byte
                // 100,000, this estimates 17 / 100,000 * 1,600,000 * 1.1, so 299 slots and not 32.
                const double rate = static_cast<double>(messages.size() + 1) / static_cast<double>(read);
                grown = std::max(grown, static_cast<std::size_t>(rate * static_cast<double>(logText.size()) * 1.1));
            }
            messages.reserve(grown);
        }
        messages.push_back(message);
    };
    if (compiled_) {
        // The 0 for forms is ignored, as take runs the compiled expression here.
        ForEachLogLine(logText, [&](std::size_t index, std::string_view line) { take(index, line, 0); });
    } else {
        // Lines without a possible opening are skipped but still counted, so logLine stays the
        // index in the full log.
        detail::CandidateLines(logText).forEach(take);
    }
    return found;
}

LogMessages FindLogMessages(std::string_view logText, std::string_view pattern) {
    return LogMessageMatcher(pattern).find(logText);
}

const char* SeverityWord(MessageSeverity severity) {
    switch (severity) {
    case MessageSeverity::Warning:
        return "warning";
    case MessageSeverity::Note:
        return "note";
    case MessageSeverity::Error:
        break;
    }
    return "error";
}

}  // namespace kirvo
