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

}  // namespace kirvo::platform
