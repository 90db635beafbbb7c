#include "pipeline/required_tools.h"

#include "pipeline/string_table.h"
#include "storage/file_utils.h"
#include "storage/paths.h"
#include "storage/settings_keys.h"

namespace kirvo {

namespace {
constexpr int kNoInformation = 500;
constexpr int kAllInstalled = 501;
constexpr int kNotInstalled = 502;
constexpr std::string_view kListSeparator = " / ";
}  // namespace

std::int32_t RequiredToolsCheck(const std::string& configurationFile, std::string& folder, std::string& text,
                                int languageOffset) {
    folder = FolderOf(folder);
    std::int32_t count = -1;
    std::string missing;
    if (readCount(configuration::RequiredFiles, configurationFile) > 0) {
        count = 0;
        for (const std::string& item : readNumberedList(configuration::RequiredFile, configurationFile)) {
            if (blnFileExists(folder + item)) continue;
            ++count;
            missing += kListSeparator;
            missing += item;
        }
        if (!missing.empty()) missing.erase(0, kListSeparator.size());
    }
    text = RequiredToolsMessage(count, missing, languageOffset);
    return count;
}

std::string RequiredToolsMessage(std::int32_t count, const std::string& missingList, int languageOffset) {
    if (count < 0) return LoadResString(kNoInformation, languageOffset);
    if (count == 0) return LoadResString(kAllInstalled, languageOffset);
    return missingList + " " + LoadResString(kNotInstalled, languageOffset);
}

}  // namespace kirvo
