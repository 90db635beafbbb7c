#pragma once

// Small text helpers shared by every module. Letter case is folded for ASCII
// only: names, keys and macros are ASCII, and other bytes (UTF-8 or legacy code
// pages) must pass through untouched.

#include <string>
#include <string_view>

namespace kirvo {

// True for the bytes 0x80 to 0xBF that continue a UTF-8 sequence.
inline bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Lengths that count characters, so that a UTF-8 character is never cut in
// two: how many text holds, and its first count of them.
std::size_t characterCount(std::string_view text);
// How many line feeds text holds.
std::size_t lineFeedCount(std::string_view text);
std::string firstCharacters(std::string_view text, std::size_t count);

// The few helpers a log's lines are matched with are inline: they run for
// every candidate line of a large log.
inline char toLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
std::string toLowerAscii(std::string_view text);
std::string toUpperAscii(std::string_view text);
inline bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && toLowerAscii(a[i]) != toLowerAscii(b[i])) return false;
    }
    return true;
}
inline bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsNoCase(text.substr(0, prefix.size()), prefix);
}
bool endsWithNoCase(std::string_view text, std::string_view suffix);
// Position of the first occurrence of needle at or after from, ignoring ASCII case.
std::string_view::size_type findNoCase(std::string_view text, std::string_view needle,
                                       std::string_view::size_type from = 0);
bool containsNoCase(std::string_view text, std::string_view needle);
// Every occurrence of needle (ASCII case ignored) replaced by replacement. The
// inserted text is never rescanned.
std::string replaceAllNoCase(std::string_view text, std::string_view needle, std::string_view replacement);
std::string replaceAll(std::string_view text, std::string_view needle, std::string_view replacement);
// Leading and trailing blanks (space only) removed.
std::string trimBlanks(std::string_view text);
// Leading and trailing white space (space, tab, CR, LF) removed.
std::string trimSpace(std::string_view text);
// Leading and trailing spaces and tabs removed, without a copy.
inline std::string_view blankTrimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace kirvo
