#pragma once

// The check that every file a configuration's console compiler needs is
// present below the compiler's folder.

#include <cstdint>
#include <string>

namespace kirvo {

// -1: the configuration lists no files; 0: all present; k > 0: k missing.
// folder is first cut to its folder part with a trailing separator (the
// caller's variable receives it); items are looked up below it as written.
// text receives RequiredToolsMessage of the result.
std::int32_t RequiredToolsCheck(const std::string& configurationFile, std::string& folder, std::string& text,
                                int languageOffset);

// -1: message 500; 0: message 501; k > 0: missingList + " " + message 502.
std::string RequiredToolsMessage(std::int32_t count, const std::string& missingList, int languageOffset);

}  // namespace kirvo
