#pragma once

// INI files with the rules of the Windows private-profile functions, in our own
// code so that they hold on every platform:
// - sections and keys are matched without regard to ASCII case; only the first
//   section of a name is searched, and the first key in it wins;
// - a section header is "[name]" (blanks and tabs trimmed around and inside the
//   brackets); a key line is "key=value", key and value trimmed of blanks and
//   tabs; lines starting with ";" or "#" are comments; any other line (no "=")
//   is not a key but is kept as it is;
// - one pair of enclosing double or single quotes is removed from a value;
// - ReadIniString returns at most 299 bytes, cut at a NUL and never inside a
//   UTF-8 character; asked for the whole value, it is cut at a NUL only;
// - a missing file, section or key reads as the default; so does an empty
//   value for ReadIniInt;
// - lines end with CR LF, LF or CR; a UTF-8 BOM before the first line is
//   skipped for matching.
// Writes replace a value in place (the text up to and including "=" and the
// line break stay), append a new key after the last key line of its section
// and a new section ("[name]" then "key=value", no blank line) at the end of
// the file, and keep every other byte as it was. Added lines use the file's
// first line break, or the platform's for a file without one. CR and LF in a
// written section, key or value become blanks: they would start new lines.
// A written value that reading would unquote (after trimming: it begins and
// ends with the same quote) is stored inside one more pair of double quotes,
// so that it reads back as written; other values are stored as they are.
// A file that is not UTF-8 (and has no BOM) was written in a legacy code page,
// by default the one chosen at start (platform::chooseLegacyText), else the
// system's ANSI one: values read from it are converted to UTF-8, and written
// sections, keys and values are converted to that code page, so the file
// stays in it and unchanged bytes stay as they are. A write holding a
// character that code page lacks is refused (FileResult::outsideCodePage:
// the character and the code page), and so is every other write of its
// batch: the file stays as it was, never gets a "?" in place of the
// character, and is never turned into UTF-8 behind the user's back. A write of a value the
// key already reads as leaves its line as it is (a save of untouched values
// keeps their bytes even where the code page has two codes for a character).
// A rewrite is atomic: a temporary file beside the target, then a rename; on
// failure the old file stays intact. A file that is a symbolic link stays one:
// the end of its chain of links is rewritten. Temporaries that writers killed
// part-way left behind go at the next rewrite (ini_file_io.h). Nothing is
// cached between procedures: every read goes to the file, except inside an
// IniReadScope below. A read looks at one section and holds only that
// section, so a large file costs a pass at memory speed and no more.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/legacy_text.h"
#include "platform/file_result.h"

namespace kirvo {

inline constexpr std::size_t kIniValueLimit = 299;
// Limited: at most kIniValueLimit bytes, as the profile functions return.
// Whole: for values that say what runs, where a cut end changes the command.
enum class IniValueLength { Limited, Whole };

std::string ReadIniString(std::string_view section, std::string_view key, std::string_view defaultValue,
                          const std::string& file, IniValueLength length = IniValueLength::Limited);
// The same from a file's bytes already read (empty for a file that could not
// be read): for a reader of one key in each of many files.
std::string ReadIniStringOfContent(std::string_view section, std::string_view key, std::string_view defaultValue,
                                   std::string_view content, IniValueLength length = IniValueLength::Limited);
std::int32_t ReadIniInt(std::string_view section, std::string_view key, std::int32_t defaultValue,
                        const std::string& file);
// False, with the reason, when the file could not be written (missing
// folder, read-only file, a folder in its place, a full disk); the old file is
// then unchanged. The new file is on the disk before it replaces the old one
// (one flush per call, however many writes). A value the file's code page
// cannot hold is refused (see above). Callers that follow the
// profile-function contract ignore it.
FileResult WriteIniString(std::string_view section, std::string_view key, std::string_view value,
                           const std::string& file);

// Whether file can be read as an INI file: success when it can, or when it
// is missing (it reads as empty, as every first start does); else why not: a
// folder, a FIFO or a device in its place (never opened), no permission,
// binary content (NUL bytes). Reads themselves give the defaults for such a
// file; callers that depend on it ask here first and say so.
FileResult IniFileReadable(const std::string& file);

// One procedure that reads several keys of a file for one decision: while
// the outermost scope lives, each section of a file is read from the file
// once, at its first read, and later reads of it answer from that copy.
// Procedures that let
// events in (a compile's wait, a modal window) keep no scope across them.
// A write through this store drops every copy.
class IniReadScope {
public:
    IniReadScope();
    ~IniReadScope();
    IniReadScope(const IniReadScope&) = delete;
    IniReadScope& operator=(const IniReadScope&) = delete;

private:
    bool outermost_;
};

// Within a read scope, the text every reader of section in file takes while
// the scope lives (read now when the scope holds none yet; empty when the
// file has no such section or cannot be read). nullopt without a scope. A
// reader that keeps what it made of a section tells by it whether the bytes
// it would read are still the same.
std::optional<std::string_view> ScopedSectionText(const std::string& file, std::string_view section);

struct IniWrite {
    std::string section;
    std::string key;
    std::string value;
};
// Applies several writes in one rewrite; the file ends up exactly as if they
// had been written one by one in this order.
FileResult WriteIniStrings(const std::vector<IniWrite>& writes, const std::string& file);

// For callers that replace several files as one: the writes made ready
// without touching the file. before is the file's bytes (none: no file),
// after what WriteIniStrings would leave. Fails when the file cannot be
// rewritten, with the reasons WriteIniStrings gives.
struct IniRewrite {
    std::string file;
    // False when the file exists and the writes leave every byte of it as it
    // is: before and after are then not made (a large file is not copied
    // twice for nothing).
    bool changes = true;
    std::optional<std::string> before;
    std::string after;
};
FileResult PrepareIniWrites(const std::vector<IniWrite>& writes, const std::string& file, IniRewrite& rewrite);
// The file's bytes replaced by content, atomically and with the rules of
// WriteIniStrings (links followed, temporaries, flushed); on failure the old
// file is unchanged.
FileResult ReplaceIniContent(const std::string& file, std::string_view content);

// The rules above on file contents in memory (used by the file functions, the
// tests and the fuzz target). legacyCodePage is the code page of a content
// that is not UTF-8.
namespace ini {
using platform::kAnsiCodePage;
// The raw value (trimmed and unquoted, not yet cut to the limit) or false.
bool lookup(std::string_view content, std::string_view section, std::string_view key, std::string& value,
            unsigned legacyCodePage = kAnsiCodePage);
// Every key of the first section of that name, lower-cased, with its raw value
// (first occurrence wins): one pass for readers of many keys.
std::unordered_map<std::string, std::string> sectionValues(std::string_view content, std::string_view section,
                                                           unsigned legacyCodePage = kAnsiCodePage);
// Hands take every key of the first section of that name, lower-cased, with
// its raw value, in the order of the file (later ones of the same name
// included): one pass and no map or list, for readers that keep their own.
using EntryTaker = std::function<void(std::string&& name, std::string&& value)>;
void forEachEntry(std::string_view content, std::string_view section, const EntryTaker& take,
                  unsigned legacyCodePage = kAnsiCodePage);
// A numbered list of the first section of that name in one pass: the count
// key's value held to 0..limit, then for n from 1 to that count the raw value
// of the first key word + n (decimal, no leading zero), "" where it is
// missing. What sectionValues would answer for those keys, without a map.
std::vector<std::string> numberedValues(std::string_view content, std::string_view section,
                                        std::string_view countKey, std::string_view word, std::int32_t limit,
                                        unsigned legacyCodePage = kAnsiCodePage);
// The same list as readable values (readableValue of each, "" where
// missing), each followed by "\n": a script's text without a string for
// each of its lines.
std::string numberedLines(std::string_view content, std::string_view section, std::string_view countKey,
                          std::string_view word, std::int32_t limit, IniValueLength length,
                          unsigned legacyCodePage = kAnsiCodePage);
// The content after the writes in result, or the refusal of a write that
// the content's code page cannot hold (FileResult::outsideCodePage; result
// untouched). The second form answers the content unchanged on a refusal.
FileResult applyWrites(std::string_view content, const std::vector<IniWrite>& writes, std::string& result,
                       unsigned legacyCodePage = kAnsiCodePage);
std::string applyWrites(std::string_view content, const std::vector<IniWrite>& writes,
                        unsigned legacyCodePage = kAnsiCodePage);
// The number n of a key named word + n (word compared ignoring ASCII case):
// decimal digits only, no leading zero, at most int32's maximum; nullopt for
// any other key. Unlike the value readers below, nothing around the digits
// is allowed.
std::optional<std::int32_t> itemNumberOf(std::string_view key, std::string_view word);
// The leading integer of a value as GetPrivateProfileInt converts it: blanks
// and tabs skipped, an optional sign, decimal digits; 0 when there are none.
// Out-of-range values wrap modulo 2^32 as the Windows converter does.
std::int32_t parseLeadingInt(std::string_view value);
// The same number read two ways: wrapped modulo 2^32 as above, and held at
// the bounds of int32 instead. nullopt when no digit follows the sign.
struct LeadingInt {
    std::int32_t wrapped = 0;
    std::int32_t saturated = 0;
};
std::optional<LeadingInt> scanLeadingInt(std::string_view value);
// value cut to at most limit bytes without splitting a UTF-8 sequence.
std::string cutUtf8(std::string_view value, std::size_t limit);
// A raw value as ReadIniString returns it: cut at the first NUL, then to the
// limit when the length is Limited.
std::string readableValue(std::string_view raw, IniValueLength length = IniValueLength::Limited);
// A raw value as ReadIniInt returns it: defaultValue when it reads as empty.
std::int32_t intValue(std::string_view raw, std::int32_t defaultValue);
// The file's bytes; "" when it is missing, not a regular file or unreadable.
std::string contentOf(const std::string& file);
// sectionValues and numberedValues of the file's content.
std::unordered_map<std::string, std::string> sectionValuesOfFile(const std::string& file, std::string_view section);
void forEachEntryOfFile(const std::string& file, std::string_view section, const EntryTaker& take);
std::string numberedLinesOfFile(const std::string& file, std::string_view section, std::string_view countKey,
                                std::string_view word, std::int32_t limit, IniValueLength length);
std::vector<std::string> numberedValuesOfFile(const std::string& file, std::string_view section,
                                              std::string_view countKey, std::string_view word, std::int32_t limit);
}  // namespace ini

}  // namespace kirvo
