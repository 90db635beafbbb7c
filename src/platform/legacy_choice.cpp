#include <atomic>

#include "platform/legacy_text.h"

namespace kirvo::platform {
namespace {

std::atomic<unsigned> chosenCodePage{kAnsiCodePage};
std::atomic<bool> ambiguousTextIsLegacy{false};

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

}  // namespace kirvo::platform
