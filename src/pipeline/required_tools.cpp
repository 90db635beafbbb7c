/*
 * Finds which of the files a console compiler needs are absent and words the result for the user.
 * The names come from the configuration's numbered list or from text being typed; both routes test
 * them in missingItems and get their wording from RequiredToolsMessage. A count of -1, nothing
 * listed, is kept apart from 0, nothing missing, because each has its own text.
 */
#include "pipeline/required_tools.h"

#include <tuple>
#include <utility>
#include <vector>

#include "pipeline/string_ids.h"
#include "pipeline/string_table.h"
#include "storage/file_utils.h"
#include "storage/paths.h"
#include "storage/settings_keys.h"

namespace kirvo {

namespace {
constexpr std::string_view kListSeparator = " / ";

// The names of items missing in folder, joined by " / ", and their number.
std::pair<std::int32_t, std::string> missingItems(const std::vector<std::string>& items, const std::string& folder,
                                                  bool skipEmpty) {
    std::int32_t count = 0;
    std::string missing;
    for (const std::string& item : items) {
        // Without skipEmpty an empty item is looked up as the bare folder path.
        if ((skipEmpty && item.empty()) || blnFileExists(folder + item)) continue;
        ++count;
        missing += kListSeparator;
        missing += item;
    }
    // Each name went in behind a separator, so the leading one is cut: " / a / b" becomes "a / b".
    if (!missing.empty()) missing.erase(0, kListSeparator.size());
    return {count, missing};
}

}  // namespace

RequiredTools FindRequiredTools(const std::string& configurationFile, std::string& folder) {
    folder = FolderOf(folder);
    RequiredTools found;
    // With no files listed, found keeps its default count of -1; running the check on an empty
    // list would give 0, "all present".
    if (readCount(configuration::RequiredFiles, configurationFile) > 0) {
        std::tie(found.count, found.missing) =
            missingItems(readNumberedList(configuration::RequiredFile, configurationFile), folder, false);
    }
    return found;
}

std::int32_t RequiredToolsCheck(const std::string& configurationFile, std::string& folder, std::string& text,
                                int languageOffset) {
    const RequiredTools found = FindRequiredTools(configurationFile, folder);
    text = RequiredToolsMessage(found.count, found.missing, languageOffset);
    return found.count;
}

std::string RequiredToolsText(const std::string& typedNames, const std::string& consoleProgram, int languageOffset) {
    std::vector<std::string> names;
    bool anyName = false;
    std::size_t start = 0;
    // The text after the last CR LF is a name too: "a\r\n" gives "a" and "", and an empty text
    // gives one empty name.
    for (;;) {
        const std::size_t end = typedNames.find("\r\n", start);
        names.push_back(typedNames.substr(start, end == std::string::npos ? std::string::npos : end - start));
        anyName = anyName || !names.back().empty();
        if (end == std::string::npos) break;
        start = end + 2;
    }
    if (!anyName) return RequiredToolsMessage(-1, "", languageOffset);
    const auto [count, missing] = missingItems(names, FolderOf(consoleProgram), true);
    return RequiredToolsMessage(count, missing, languageOffset);
}

std::string RequiredToolsMessage(std::int32_t count, const std::string& missingList, int languageOffset) {
    if (count < 0) return LoadResString(strings::kNoToolsInformation, languageOffset);
    if (count == 0) return LoadResString(strings::kToolsInstalled, languageOffset);
    return missingList + " " + LoadResString(strings::kToolsNotInstalled, languageOffset);
}

}  // namespace kirvo
