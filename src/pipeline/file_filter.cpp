#include "pipeline/file_filter.h"

#include <vector>

#include "platform/text.h"
#include "storage/file_utils.h"
#include "storage/paths.h"
#include "storage/program_paths.h"
#include "storage/settings_keys.h"

namespace kirvo {

namespace {
// The text after the last "." of the file name, in its own letter case.
std::string rawExtension(const std::string& path) {
    const std::string name = FileName(path);
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}
}  // namespace

std::int32_t lngGetConfigByExtension(const std::string& path, std::string& name, const std::string& settingsFile) {
    // Only a count of exactly 0 means "no items"; a negative one lists none.
    if (readCount(settings::FileFilters, settingsFile) == 0) return kFilterNoItems;
    const std::vector<std::string> lists = readNumberedList(settings::FilterExtensions, settingsFile);
    const std::string ext = rawExtension(path);
    for (std::size_t i = 0; i < lists.size(); ++i) {
        // An empty extension is inside every list that is not empty.
        if (lists[i].empty() || !containsNoCase(lists[i], ext)) continue;
        const std::string configuration =
            readString(settings::FilterConfiguration, static_cast<std::int32_t>(i + 1), settingsFile);
        if (configuration.empty()) return kFilterNoConfiguration;
        name = configuration;
        return blnFileExists(ConfigurationFile(configuration)) ? kFilterConfigurationFound
                                                               : kFilterConfigurationMissing;
    }
    return kFilterNoMatch;
}

}  // namespace kirvo
