/*
 * Turns the settings file's Language entry into the string table's id offset.
 */
#include "pipeline/string_table.h"
#include "storage/settings_keys.h"

namespace kirvo {

int ReadLanguageOffset(const std::string& settingsFile) {
    return LanguageOffsetFor(readString(settings::Language, settingsFile));
}

}  // namespace kirvo
