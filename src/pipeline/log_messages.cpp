#include "pipeline/log_messages.h"

#include <algorithm>
#include <vector>

#include <re2/re2.h>

#include "platform/text.h"

namespace kirvo {

namespace {

constexpr int kNoGroup = -1;

int groupIndex(const RE2& re, const char* name) {
    const auto& groups = re.NamedCapturingGroups();
    const auto found = groups.find(name);
    return found == groups.end() ? kNoGroup : found->second;
}

std::string_view blankTrimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A number group's value: digits alone (blanks around them allowed), 1 to
// kMaxMessageLine; 0 otherwise.
long groupNumber(std::string_view text) {
    text = blankTrimmed(text);
    if (text.empty() || text.size() > 10) return 0;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value <= kMaxMessageLine ? value : 0;
}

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
    compiled->groupsNeeded = 1 + std::max({compiled->file, compiled->line, compiled->column, compiled->severity,
                                           compiled->message});
    compiled_ = std::move(compiled);
}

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
        return piece.data() ? std::string_view(piece.data(), piece.size()) : std::string_view{};
    };
    const long number = groupNumber(group(c.line));
    if (number == 0) return false;
    message.file = std::string(blankTrimmed(group(c.file)));
    message.line = number;
    message.column = groupNumber(group(c.column));
    message.severity = severityFromWord(group(c.severity));
    message.text = std::string(blankTrimmed(wanted(c.message) ? group(c.message) : line));
    return true;
}

LogMessages LogMessageMatcher::find(std::string_view logText) const {
    LogMessages found;
    found.patternError = patternError_;
    LogMessage message;
    ForEachLogLine(logText, [&](std::size_t index, std::string_view line) {
        if (!match(line, message)) return;
        message.logLine = index;
        if (message.severity == MessageSeverity::Error) ++found.errors;
        if (message.severity == MessageSeverity::Warning) ++found.warnings;
        found.messages.push_back(message);
    });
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
