/*
 * Keeps the process-wide legacy text settings in atomics, so threads can read them without a lock,
 * and tests by a round trip whether a code page can hold a text.
 */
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
    // A character that came back as "?" makes the texts differ.
    return legacyToUtf8(utf8ToLegacy(text, codePage), codePage) == text;
}

}  // namespace kirvo::platform
