#include "pipeline/log_messages.h"

#include <algorithm>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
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

// A number group's value: digits alone (blanks around them allowed), 1 to
// kMaxMessageLine; 0 otherwise.
long groupNumber(std::string_view text) {
    text = blankTrimmed(text);
    if (text.empty() || text.size() > 10) return 0;
    std::int64_t value = 0;  // ten digits fit, on Windows too
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value <= kMaxMessageLine ? static_cast<long>(value) : 0;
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

namespace {

// Calls onLine(index, line, forms) for the lines ForEachLogLine gives that
// may hold a message in a built-in form, with the forms it may hold: each
// form needs a ':' or '(' right before a digit, or "line" before a blank (or
// the '-' of "line-char"). Those are
// looked for in the same pass that finds the line ends, sixteen bytes at a
// time where the processor allows; a run of lines without them is only
// counted.
class CandidateLines {
public:
    explicit CandidateLines(std::string_view text)
        : text_(text), bytes_(reinterpret_cast<const unsigned char*>(text.data())), size_(text.size()) {}

    template <typename OnLine>
    void forEach(OnLine&& onLine) {
        std::size_t at = 0;
#if defined(__SSE2__)
        const auto load = [&](std::size_t from) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes_ + from));
        };
        const auto same = [](__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
        const auto sameNoCase = [&](__m128i v, char lower) { return same(_mm_or_si128(v, _mm_set1_epi8(0x20)), lower); };
        const auto bits = [](__m128i v) { return static_cast<unsigned>(_mm_movemask_epi8(v)); };
        bool crBefore = false;  // the byte before the block is a CR
        // Four bytes more are read for what follows a mark.
        for (; at + 20 <= size_; at += 16) {
            const __m128i v = load(at);
            const __m128i colonOrParen = _mm_or_si128(same(v, ':'), same(v, '('));
            const __m128i letterL = sameNoCase(v, 'l');
            unsigned opens = bits(_mm_or_si128(colonOrParen, letterL));
            if (opens != 0) {
                // Only a digit after ':' or '(' and "line" followed by a blank
                // or '-' ("line-char") open a message.
                const __m128i next = load(at + 1);
                const __m128i digitNext = _mm_and_si128(_mm_cmpgt_epi8(next, _mm_set1_epi8('0' - 1)),
                                                        _mm_cmplt_epi8(next, _mm_set1_epi8('9' + 1)));
                const __m128i after = load(at + 4);
                const __m128i word = _mm_and_si128(
                    _mm_and_si128(_mm_and_si128(letterL, sameNoCase(next, 'i')),
                                  _mm_and_si128(sameNoCase(load(at + 2), 'n'), sameNoCase(load(at + 3), 'e'))),
                    _mm_or_si128(_mm_or_si128(same(after, ' '), same(after, '\t')), same(after, '-')));
                opens = bits(_mm_or_si128(_mm_and_si128(colonOrParen, digitNext), word));
            }
            const unsigned cr = bits(same(v, '\r'));
            const unsigned lf = bits(same(v, '\n'));
            if (opens == 0 && forms_ == 0) {
                // Only whole lines without a message: counted.
                const unsigned lfOfCrLf = lf & ((cr << 1) | (crBefore ? 1u : 0u));
                index_ += bitCount(cr | (lf & ~lfOfCrLf));
                if (cr | lf) start_ = at + static_cast<std::size_t>(32 - __builtin_clz(cr | lf));
            } else {
                for (unsigned mask = cr | lf | opens; mask != 0; mask &= mask - 1) {
                    mark(at + static_cast<std::size_t>(__builtin_ctz(mask)), onLine);
                }
            }
            crBefore = (cr >> 15) & 1u;
        }
#endif
        for (; at < size_; ++at) {
            const unsigned char c = bytes_[at];
            if (c == '\n' || c == '\r' || opensMessageAt(at)) mark(at, onLine);
        }
        if (start_ < size_ && forms_) onLine(index_, text_.substr(start_), forms_);
    }

private:
    // The bits set in a 16-bit mask, without the library call the compiler
    // makes of a population count for processors that may lack one.
    static std::size_t bitCount(unsigned mask) {
        mask = mask - ((mask >> 1) & 0x5555u);
        mask = (mask & 0x3333u) + ((mask >> 2) & 0x3333u);
        mask = (mask + (mask >> 4)) & 0x0F0Fu;
        return (mask + (mask >> 8)) & 0x1Fu;
    }

    // A ':' or '(' followed by a digit, or "line" in any case followed by a
    // blank or '-'.
    bool opensMessageAt(std::size_t at) const {
        const unsigned char c = bytes_[at];
        const auto digit = [&](std::size_t i) { return i < size_ && bytes_[i] >= '0' && bytes_[i] <= '9'; };
        if (c == ':' || c == '(') return digit(at + 1);
        return at + 4 < size_ && (c | 0x20) == 'l' && (bytes_[at + 1] | 0x20) == 'i' &&
               (bytes_[at + 2] | 0x20) == 'n' && (bytes_[at + 3] | 0x20) == 'e' &&
               (bytes_[at + 4] == ' ' || bytes_[at + 4] == '\t' || bytes_[at + 4] == '-');
    }

    template <typename OnLine>
    void mark(std::size_t at, OnLine& onLine) {
        const unsigned char c = bytes_[at];
        if (c == '\n' || c == '\r') {
            // CR LF is one line end, taken at its CR.
            if (c == '\r' || at == 0 || bytes_[at - 1] != '\r') {
                if (forms_) onLine(index_, text_.substr(start_, at - start_), forms_);
                ++index_;
                forms_ = 0;
            }
            start_ = at + 1;
        } else {
            forms_ |= c == ':' ? kColonForm : c == '(' ? kParenForm : kLineWordForms;
        }
    }

    std::string_view text_;
    const unsigned char* bytes_;
    std::size_t size_;
    std::size_t index_ = 0;
    std::size_t start_ = 0;
    unsigned forms_ = 0;
};

}  // namespace

LogMessages LogMessageMatcher::find(std::string_view logText) const {
    LogMessages found;
    found.patternError = patternError_;
    LogMessage message;
    const auto take = [&](std::size_t index, std::string_view line, unsigned forms) {
        if (compiled_ ? !match(line, message) : !MatchBuiltInForms(line, message, forms)) return;
        message.logLine = index;
        if (message.severity == MessageSeverity::Error) ++found.errors;
        if (message.severity == MessageSeverity::Warning) ++found.warnings;
        auto& messages = found.messages;
        if (messages.size() == messages.capacity()) {
            // Past the first sixteenth of the log, grown to what the rest
            // would hold at this rate, so that a flood of messages is moved
            // once or twice, not at every doubling.
            const std::size_t read = static_cast<std::size_t>(line.data() + line.size() - logText.data()) + 1;
            std::size_t grown = std::max<std::size_t>(16, messages.size() * 2);
            if (read >= logText.size() / 16) {
                const double rate = static_cast<double>(messages.size() + 1) / static_cast<double>(read);
                grown = std::max(grown, static_cast<std::size_t>(rate * static_cast<double>(logText.size()) * 1.1));
            }
            messages.reserve(grown);
        }
        messages.push_back(message);
    };
    if (compiled_) {
        ForEachLogLine(logText, [&](std::size_t index, std::string_view line) { take(index, line, 0); });
    } else {
        CandidateLines(logText).forEach(take);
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
