#include "platform/text.h"

#include <algorithm>
#include <cstring>

namespace kirvo {

static char toUpperAsciiChar(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string toLowerAscii(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), [](char c) { return toLowerAscii(c); });
    return result;
}

std::string toUpperAscii(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), toUpperAsciiChar);
    return result;
}

bool endsWithNoCase(std::string_view text, std::string_view suffix) {
    // The size test must come first: with a longer suffix the subtraction would wrap around and
    // substr would throw.
    return text.size() >= suffix.size() && equalsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

std::string_view::size_type findNoCase(std::string_view text, std::string_view needle,
                                       std::string_view::size_type from) {
    // An empty needle is found at from itself, the end of the text included; needle.front() below
    // needs at least one character.
    if (needle.empty()) return from <= text.size() ? from : std::string_view::npos;
    if (text.size() < needle.size()) return std::string_view::npos;
    const char first = toLowerAscii(needle.front());
    // The lowered character survives upper-casing only when it is no letter: "$" stays "$" and
    // takes this branch, "a" becomes "A" and goes to the loop below.
    if (toUpperAsciiChar(first) == first) {
        // A first character without case (a "$" of a macro name): let find
        // skip to each candidate.
        for (auto i = text.find(first, from); i != std::string_view::npos; i = text.find(first, i + 1)) {
            // Later candidates lie further right, so none of them can fit either.
            if (i + needle.size() > text.size()) break;
            if (equalsNoCase(text.substr(i, needle.size()), needle)) return i;
        }
        return std::string_view::npos;
    }
    for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
        if (toLowerAscii(text[i]) == first && equalsNoCase(text.substr(i, needle.size()), needle)) return i;
    }
    return std::string_view::npos;
}

bool containsNoCase(std::string_view text, std::string_view needle) {
    return findNoCase(text, needle) != std::string_view::npos;
}

std::string replaceAllNoCase(std::string_view text, std::string_view needle, std::string_view replacement) {
    // An empty needle would be found at start again and again without moving it on, and the loop
    // would not end.
    if (needle.empty()) return std::string(text);
    std::string result;
    std::size_t start = 0;
    for (auto hit = findNoCase(text, needle); hit != std::string_view::npos; hit = findNoCase(text, needle, start)) {
        result.append(text.substr(start, hit - start));
        result.append(replacement);
        // The search goes on behind the hit in the source text, so hits never overlap: "aaa" with
        // "aa" replaced by "b" gives "ba".
        start = hit + needle.size();
    }
    result.append(text.substr(start));
    return result;
}

std::string replaceAll(std::string_view text, std::string_view needle, std::string_view replacement) {
    if (needle.empty()) return std::string(text);
    std::string result;
    std::size_t start = 0;
    for (auto hit = text.find(needle); hit != std::string_view::npos; hit = text.find(needle, start)) {
        result.append(text.substr(start, hit - start));
        result.append(replacement);
        start = hit + needle.size();
    }
    result.append(text.substr(start));
    return result;
}

static std::string trimChars(std::string_view text, std::string_view chars) {
    const auto begin = text.find_first_not_of(chars);
    // Empty text, or text made up of chars alone, has nothing to keep.
    if (begin == std::string_view::npos) return {};
    const auto end = text.find_last_not_of(chars);
    // end is the index of the last character kept, hence the + 1: " ab " has begin 1 and end 2, so
    // 2 characters.
    return std::string(text.substr(begin, end - begin + 1));
}

std::string trimBlanks(std::string_view text) { return trimChars(text, " "); }
std::string trimSpace(std::string_view text) { return trimChars(text, " \t\r\n"); }

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) count += isUtf8Continuation(c) ? 0 : 1;
    return count;
}

std::string firstCharacters(std::string_view text, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t seen = 0; end < text.size(); ++end) {
        if (!isUtf8Continuation(text[end]) && seen++ == count) break;
    }
    return std::string(text.substr(0, end));
}

std::size_t lineFeedCount(std::string_view text) {
    if (text.empty()) return 0;  // an empty view may have no bytes to point at
    std::size_t count = 0;
    const char* const end = text.data() + text.size();
    for (const char* at = text.data(); const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
         at = static_cast<const char*>(found) + 1) {
        ++count;
    }
    return count;
}

}  // namespace kirvo
