#include <atomic>

#include "platform/legacy_text.h"

namespace kirvo::platform {
namespace {

std::atomic<unsigned> chosenCodePage{kAnsiCodePage};
std::atomic<bool> twoByteTextIsLegacy{false};

}  // namespace

void chooseLegacyText(unsigned codePage, bool preferForTwoByteText) {
    chosenCodePage = codePage;
    twoByteTextIsLegacy = preferForTwoByteText;
}

unsigned chosenLegacyCodePage() { return chosenCodePage; }
bool prefersLegacyForTwoByteText() { return twoByteTextIsLegacy; }

bool codePageHolds(std::string_view text, unsigned codePage) {
    return legacyToUtf8(utf8ToLegacy(text, codePage), codePage) == text;
}

}  // namespace kirvo::platform
