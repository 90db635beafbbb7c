#include <atomic>

#include "platform/legacy_text.h"
#include "platform/text.h"

namespace kirvo::platform {
namespace {

std::atomic<unsigned> chosenCodePage{kAnsiCodePage};
std::atomic<bool> ambiguousTextIsLegacy{false};

// What a conversion puts for a character it cannot write: one "?", or on
// Windows one for each half of a surrogate pair.
bool writtenAsQuestionMarks(std::string_view converted) {
    return !converted.empty() && converted.find_first_not_of('?') == std::string_view::npos;
}

}  // namespace

void chooseLegacyText(unsigned codePage, bool preferForAmbiguousText) {
    chosenCodePage = codePage;
    ambiguousTextIsLegacy = preferForAmbiguousText;
}

unsigned chosenLegacyCodePage() { return chosenCodePage; }
bool prefersLegacyForAmbiguousText() { return ambiguousTextIsLegacy; }

bool codePageHolds(std::string_view text, unsigned codePage) {
    // Both conversions keep the bytes of UTF-8 (the console's on POSIX): a
    // long script is not copied twice to find that.
    constexpr unsigned kUtf8 = 65001;
    if (resolvedCodePage(codePage) == kUtf8) return true;
    return legacyToUtf8(utf8ToLegacy(text, codePage), codePage) == text;
}

std::string firstCharacterOutside(std::string_view text, unsigned codePage) {
    if (codePageHolds(text, codePage)) return {};
    // One character at a time: a lead byte and the continuation bytes after it.
    // A character the converter writes as another the code page has (the
    // wave dash U+301C as the code page's tilde, which reads back as U+FF5E)
    // is written: only one it cannot write at all, given as "?", is outside.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = at + 1;
        while (end < text.size() && isUtf8Continuation(text[end])) ++end;
        const std::string_view character = text.substr(at, end - at);
        if (character != "?" && writtenAsQuestionMarks(utf8ToLegacy(character, codePage))) {
            return std::string(character);
        }
        at = end;
    }
    return {};
}

}  // namespace kirvo::platform
