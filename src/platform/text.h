#pragma once

// Small text helpers shared by every module. Letter case is folded for ASCII
// only: names, keys and macros are ASCII, and other bytes (UTF-8 or legacy code
// pages) must pass through untouched.

#include <string>
#include <string_view>

namespace kirvo {

// True for the bytes 0x80 to 0xBF that continue a UTF-8 sequence.
inline bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

char toLowerAscii(char c);
std::string toLowerAscii(std::string_view text);
std::string toUpperAscii(std::string_view text);
bool equalsNoCase(std::string_view a, std::string_view b);
bool startsWithNoCase(std::string_view text, std::string_view prefix);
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
std::string_view blankTrimmed(std::string_view text);

}  // namespace kirvo
