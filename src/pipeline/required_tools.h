#pragma once

// The check that every file a configuration's console compiler needs is
// present below the compiler's folder.

#include <cstdint>
#include <string>

namespace kirvo {

// The check alone, without its message: how many of the files the
// configuration lists are missing (-1: it lists none; 0: all present) and
// their names joined by " / ". folder as for RequiredToolsCheck.
struct RequiredTools {
    std::int32_t count = -1;
    std::string missing;
};
RequiredTools FindRequiredTools(const std::string& configurationFile, std::string& folder);

// -1: the configuration lists no files; 0: all present; k > 0: k missing.
// folder is first cut to its folder part with a trailing separator (the
// caller's variable receives it); items are looked up below it as written.
// text receives RequiredToolsMessage of the result.
std::int32_t RequiredToolsCheck(const std::string& configurationFile, std::string& folder, std::string& text,
                                int languageOffset);

// The same check for the names a user is typing, one per line (CR LF between
// them): empty lines are passed over, and a text of empty lines only is one
// that lists nothing. consoleProgram is the console program's path; the
// names are looked up in its folder.
std::string RequiredToolsText(const std::string& typedNames, const std::string& consoleProgram, int languageOffset);

// -1: message 500; 0: message 501; k > 0: missingList + " " + message 502.
std::string RequiredToolsMessage(std::int32_t count, const std::string& missingList, int languageOffset);

}  // namespace kirvo
