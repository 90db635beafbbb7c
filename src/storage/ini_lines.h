#pragma once

// The line grammar of INI files (see ini_store.h), shared by the readers and
// the rewriting document. Internal to the INI store.

#include <cstddef>
#include <cstring>
#include <string_view>

namespace kirvo::ini {

inline constexpr std::string_view kBom = "\xEF\xBB\xBF";
inline constexpr std::string_view kBlanks = " \t";

struct Line {
    std::string_view text;       // without its line break
    std::string_view lineBreak;  // "\r\n", "\n", "\r", or "" for a last line without one
};

// Splits at CR LF, LF and CR; the pieces, joined again, are the content. The
// next CR and the next LF are each found by memchr and remembered, so a file
// is scanned about twice whatever its line lengths.
class LineCursor {
public:
    explicit LineCursor(std::string_view content)
        : content_(content), nextLf_(find('\n')), nextCr_(find('\r')) {}

    bool next(Line& line) {
        const std::size_t size = content_.size();
        if (pos_ >= size) return false;
        if (nextLf_ < pos_) nextLf_ = find('\n');
        if (nextCr_ < pos_) nextCr_ = find('\r');
        const std::size_t end = nextLf_ < nextCr_ ? nextLf_ : nextCr_;
        if (end == size) {
            line = Line{content_.substr(pos_), {}};
            pos_ = size;
            return true;
        }
        const std::size_t breakLength = (content_[end] == '\r' && end + 1 < size && content_[end + 1] == '\n') ? 2 : 1;
        line = Line{content_.substr(pos_, end - pos_), content_.substr(end, breakLength)};
        pos_ = end + breakLength;
        return true;
    }

    bool atStart() const { return pos_ == 0; }
    std::size_t position() const { return pos_; }
    // Moves on to a later line start.
    void skipTo(std::size_t lineStart) { pos_ = lineStart; }

private:
    // Position of the next c at or after pos_, or the size when there is none.
    std::size_t find(char c) const {
        if (pos_ >= content_.size()) return content_.size();  // an empty view may have no data at all
        const void* hit = std::memchr(content_.data() + pos_, c, content_.size() - pos_);
        return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - content_.data()) : content_.size();
    }

    std::string_view content_;
    std::size_t pos_ = 0;
    std::size_t nextLf_;  // below pos_: to be searched again
    std::size_t nextCr_;
};

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Every key line is trimmed twice: plain loops, no search call per byte.
inline std::string_view trimBlanksView(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    if (begin == end) return {};
    while (isBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// True for a trimmed value that reading strips one pair of quotes from. A
// lone quote is no pair.
inline bool enclosedInQuotes(std::string_view value) {
    return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
}

inline std::string_view unquote(std::string_view value) {
    return enclosedInQuotes(value) ? value.substr(1, value.size() - 2) : value;
}

enum class Kind { Other, Section, Key };

struct Parsed {
    Kind kind = Kind::Other;
    std::string_view name;        // section or key, trimmed
    std::string_view value;       // key only: trimmed and unquoted
    std::size_t afterEquals = 0;  // key only: offset of the value part in the line
};

// Offset of the first character that counts on a line: after a BOM on the
// first line and after blanks; npos for a blank line.
inline std::size_t contentStart(std::string_view text, bool firstLine) {
    std::size_t offset = 0;
    if (firstLine && text.substr(0, kBom.size()) == kBom) offset = kBom.size();
    while (offset < text.size() && (text[offset] == ' ' || text[offset] == '\t')) ++offset;
    return offset < text.size() ? offset : std::string_view::npos;
}

// The name of a section header line, or false when the line is none.
inline bool sectionHeader(std::string_view text, bool firstLine, std::string_view& name) {
    const std::size_t start = contentStart(text, firstLine);
    if (start == std::string_view::npos || text[start] != '[') return false;
    const auto close = text.find(']', start + 1);
    if (close == std::string_view::npos) return false;
    name = trimBlanksView(text.substr(start + 1, close - start - 1));
    return true;
}

// Start of the next line at or after from (itself a line start) that may be
// a section header: one whose first character after blanks, and after a BOM
// on the first line, is "["; npos when there is none. Found by memchr on "[",
// so the lines in between cost nothing.
inline std::size_t nextHeaderCandidate(std::string_view content, std::size_t from) {
    for (std::size_t pos = from; pos < content.size();) {
        const void* hit = std::memchr(content.data() + pos, '[', content.size() - pos);
        if (!hit) break;
        const auto bracket = static_cast<std::size_t>(static_cast<const char*>(hit) - content.data());
        std::size_t start = bracket;
        while (start > from && (content[start - 1] == ' ' || content[start - 1] == '\t')) --start;
        if (start == from || content[start - 1] == '\n' || content[start - 1] == '\r') return start;
        if (from == 0 && start == kBom.size() && content.starts_with(kBom)) return 0;
        pos = bracket + 1;
    }
    return std::string_view::npos;
}

inline Parsed parse(std::string_view text, bool firstLine) {
    const std::size_t start = contentStart(text, firstLine);
    if (start == std::string_view::npos) return {};
    const char lead = text[start];
    if (lead == ';' || lead == '#') return {};
    std::string_view name;
    if (lead == '[' && sectionHeader(text, firstLine, name)) return {Kind::Section, name, {}, 0};
    const auto equals = text.find('=', start);
    if (equals == std::string_view::npos) return {};
    return {Kind::Key, trimBlanksView(text.substr(start, equals - start)),
            unquote(trimBlanksView(text.substr(equals + 1))), equals + 1};
}

}  // namespace kirvo::ini
