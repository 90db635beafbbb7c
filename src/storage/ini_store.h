#pragma once

// INI files with the rules of the Windows private-profile functions, in our own
// code so that they hold on every platform:
// - sections and keys are matched without regard to ASCII case; the first
//   match wins;
// - a value is trimmed of blanks and tabs, and one pair of enclosing double or
//   single quotes is removed;
// - ReadIniString returns at most 299 bytes, never cutting a UTF-8 character;
// - a missing file, section or key reads as the default.
// Writes replace a value in place, append a new key at the end of its section
// and a new section at the end of the file, and keep every other byte as it was
// (comments, blank lines, unknown keys, order, CR LF or LF, a UTF-8 BOM, bytes
// that are not UTF-8). A rewrite is atomic: a temporary file beside the target,
// then a rename; on failure the old file stays intact. Nothing is cached: every
// read goes to the file.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kirvo {

inline constexpr std::size_t kIniValueLimit = 299;

std::string ReadIniString(std::string_view section, std::string_view key, std::string_view defaultValue,
                          const std::string& file);
std::int32_t ReadIniInt(std::string_view section, std::string_view key, std::int32_t defaultValue,
                        const std::string& file);
// Returns false when the file could not be written; callers that follow the
// profile-function contract ignore it.
bool WriteIniString(std::string_view section, std::string_view key, std::string_view value,
                    const std::string& file);

struct IniWrite {
    std::string section;
    std::string key;
    std::string value;
};
// Applies several writes in one rewrite; the file ends up exactly as if they
// had been written one by one in this order.
bool WriteIniStrings(const std::vector<IniWrite>& writes, const std::string& file);

// The rules above on file contents in memory (used by the file functions, the
// tests and the fuzz target).
namespace ini {
// The raw value (trimmed and unquoted, not yet cut to the limit) or false.
bool lookup(std::string_view content, std::string_view section, std::string_view key, std::string& value);
std::string applyWrites(std::string_view content, const std::vector<IniWrite>& writes);
// The leading integer of a value as GetPrivateProfileInt converts it.
std::int32_t parseLeadingInt(std::string_view value);
// value cut to at most limit bytes without splitting a UTF-8 sequence.
std::string cutUtf8(std::string_view value, std::size_t limit);
}  // namespace ini

}  // namespace kirvo
