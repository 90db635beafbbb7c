#include "main/string_table.h"
#include "storage/ini_store.h"

namespace kirvo {

int ReadLanguageOffset(const std::string& settingsFile) {
    return LanguageOffsetFor(ReadIniString("Setting", "Language", "English", settingsFile));
}

}  // namespace kirvo
