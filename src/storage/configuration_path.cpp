/*
 * Reads the current configuration's name from the settings file and optionally turns it into its
 * file.
 */
#include "storage/program_paths.h"
#include "storage/settings_keys.h"

namespace kirvo {

std::string ConfigurationPath(bool full, const std::string& settingsFile) {
    const std::string name = readString(settings::CurrentConfiguration, settingsFile);
    return full ? ConfigurationFile(name) : name;
}

}  // namespace kirvo
