#include "storage/ini_store.h"
#include "storage/program_paths.h"

namespace kirvo {

std::string ConfigurationPath(bool full) {
    const std::string name = ReadIniString("Setting", "Default", "", SettingsFilePath());
    return full ? ConfigurationFile(name) : name;
}

}  // namespace kirvo
