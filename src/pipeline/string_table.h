#pragma once

// The string table: every text the user reads, in English (ids 1 to 999) and
// Japanese (the same id + 1000). It is compiled into the program from
// resources/strings.txt; that file's header describes its format, and
// string_ids.h names the ids.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kirvo {

inline constexpr int kEnglishOffset = 0;
inline constexpr int kJapaneseOffset = 1000;

// The text of an id as stored (lines separated by "\n"), or nullopt when the
// table has no such id.
std::optional<std::string_view> findString(int id);

// The text at id + languageOffset; on POSIX the few ids whose texts name
// Windows things give the platform's words instead (platformWordsId). An
// absent id is reported on standard error once and gives a visible
// placeholder, never a crash.
std::string LoadResString(int id, int languageOffset);
// The id whose text LoadResString shows for id on this platform.
int platformWordsId(int id);

// 1000 when value is exactly "Japanese" (case-sensitive), else 0.
int LanguageOffsetFor(std::string_view languageSetting);
// LanguageOffsetFor of Setting/Language of the settings file (default "English").
int ReadLanguageOffset(const std::string& settingsFile);

struct StringTable {
    std::map<int, std::string> texts;
    // Empty when every line parsed; else the first fault with its line number.
    // texts then holds what was read before it.
    std::string error;
};

// Parses the string table format. A fault stops the parse.
StringTable parseStringTable(std::string_view data);

// The table compiled into the program, parsed once on first use.
const StringTable& embeddedStringTable();

}  // namespace kirvo
