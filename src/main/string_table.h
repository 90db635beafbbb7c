#pragma once

// The string table: every text the user reads, in English (ids 1 to 506) and
// Japanese (the same id + 1000). It is compiled into the program from
// resources/strings.txt.

#include <optional>
#include <string>
#include <string_view>

namespace kirvo {

inline constexpr int kEnglishOffset = 0;
inline constexpr int kJapaneseOffset = 1000;

// The text of an id as stored (lines separated by "\n"), or nullopt when the
// table has no such id.
std::optional<std::string_view> findString(int id);

// The text at id + languageOffset. An absent id is reported on standard error
// once and gives a visible placeholder, never a crash.
std::string LoadResString(int id, int languageOffset);

// 1000 when value is exactly "Japanese" (case-sensitive), else 0.
int LanguageOffsetFor(std::string_view languageSetting);
// LanguageOffsetFor of Setting/Language of the settings file (default "English").
int ReadLanguageOffset(const std::string& settingsFile);

}  // namespace kirvo
