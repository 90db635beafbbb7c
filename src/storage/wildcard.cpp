#include "storage/wildcard.h"

#include "platform/text.h"

namespace kirvo {
namespace {

// The index after the character that starts at i, continuation bytes included.
std::size_t nextCharacter(std::string_view text, std::size_t i) {
    ++i;
    while (i < text.size() && isUtf8Continuation(text[i])) ++i;
    return i;
}

}  // namespace

bool wildcardMatch(std::string_view pattern, std::string_view name, bool ignoreCase) {
    const auto same = [ignoreCase](char a, char b) {
        return ignoreCase ? toLowerAscii(a) == toLowerAscii(b) : a == b;
    };
    constexpr auto none = std::string_view::npos;
    std::size_t p = 0;
    std::size_t n = 0;
    // The last "*" seen and where in name its run currently ends: on a
    // mismatch the run grows by one character and matching resumes after it.
    std::size_t star = none;
    std::size_t starEnd = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            starEnd = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n = nextCharacter(name, n);
        } else if (p < pattern.size() && same(pattern[p], name[n])) {
            ++p;
            ++n;
        } else if (star != none) {
            p = star + 1;
            starEnd = nextCharacter(name, starEnd);
            n = starEnd;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace kirvo
