/*
 * Turns the typed key constants into reads and writes of the INI store, keeping no state of its
 * own. Single-key readers pass section, key and default to the store and put flags through one
 * shared test, while list and history readers fetch all their values with one call, so the items
 * belong to the same read. The iniWrite overloads only build records; a file changes when a caller
 * hands them to WriteIniStrings, as writeString, writeInt and writeFlag do with a single record.
 * The legacy code page choice is the exception to the pattern: it reads two settings and passes
 * the outcome to the platform layer, where it governs later reading.
 */
#include "storage/settings_keys.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "platform/legacy_text.h"
#include "platform/text.h"

namespace kirvo {
namespace {

// "1" passes both flag tests and "0" fails both, so a flag written here reads back the same
// whichever FlagTest its reader uses.
std::string flagText(bool on) { return on ? "1" : "0"; }

IniWrite makeWrite(std::string_view section, std::string key, std::string value) {
    return IniWrite{std::string(section), std::move(key), std::move(value)};
}

using SectionValues = std::unordered_map<std::string, std::string>;

SectionValues sectionOf(const std::string& file, std::string_view section) {
    return ini::sectionValuesOfFile(file, section);
}

// ReadIniString's result for one key of a section read by sectionOf.
std::string valueOf(const SectionValues& values, std::string_view key,
                    IniValueLength length = IniValueLength::Limited) {
    // The lookup key is folded to ASCII lower case, so the map must hold its keys in that form to
    // be found.
    const auto found = values.find(toLowerAscii(key));
    return found == values.end() ? std::string() : ini::readableValue(found->second, length);
}

// last is inclusive, and the value for first lands at index 0. A missing key still adds "", so
// positions never shift; first above last gives an empty list.
template <class KeyOf>
std::vector<std::string> valuesOf(const SectionValues& values, std::int32_t first, std::int32_t last, KeyOf keyOf,
                                  IniValueLength length = IniValueLength::Limited) {
    std::vector<std::string> items;
    for (std::int32_t n = first; n <= last; ++n) items.push_back(valueOf(values, keyOf(n), length));
    return items;
}

}  // namespace

std::string numberedKey(std::string_view word, std::int32_t n) {
    // The longest 32-bit value, -2147483648, takes 11 characters, so 16 always suffice and the
    // error code of to_chars needs no check.
    char digits[16];
    char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    std::string key;
    key.reserve(word.size() + static_cast<std::size_t>(end - digits));
    key.append(word).append(digits, static_cast<std::size_t>(end - digits));
    return key;
}

// A stored 2 or -1 is on for NonZero but off for ExactlyOne; 1 is on and 0 is off for both.
bool passes(FlagTest test, std::int32_t value) { return test == FlagTest::ExactlyOne ? value == 1 : value != 0; }

std::string readString(const StringKey& key, const std::string& file) {
    return ReadIniString(key.section, key.key, key.defaultValue, file, key.length);
}

std::string readStringOfContent(const StringKey& key, std::string_view content) {
    return ReadIniStringOfContent(key.section, key.key, key.defaultValue, content, key.length);
}

std::int32_t readInt(const IntKey& key, const std::string& file) {
    return ReadIniInt(key.section, key.key, key.defaultValue, file);
}

std::int32_t readInt(const FlagKey& key, const std::string& file) {
    return ReadIniInt(key.section, key.key, key.defaultValue, file);
}

bool readFlag(const FlagKey& key, const std::string& file) { return passes(key.test, readInt(key, file)); }

std::int32_t readCount(const NumberedList& list, const std::string& file) {
    return ReadIniInt(list.section, list.countKey, 0, file);
}

// n is used as given and is not compared with the list's count, so callers keep it within 1 to
// readCount.
std::string readString(const NumberedStringField& field, std::int32_t n, const std::string& file) {
    return ReadIniString(field.list.section, numberedKey(field.word, n), field.defaultValue, file, field.length);
}

std::int32_t readInt(const NumberedIntField& field, std::int32_t n, const std::string& file) {
    return ReadIniInt(field.list.section, numberedKey(field.word, n), field.defaultValue, file);
}

std::int32_t readInt(const NumberedFlagField& field, std::int32_t n, const std::string& file) {
    return ReadIniInt(field.list.section, numberedKey(field.word, n), field.defaultValue, file);
}

bool readFlag(const NumberedFlagField& field, std::int32_t n, const std::string& file) {
    return passes(field.test, readInt(field, n, file));
}

std::vector<std::string> readNumberedList(const std::string& file, std::string_view section,
                                          std::string_view countKey, std::string_view word, IniValueLength length) {
    // This call takes no length, so the limit is applied item by item in the loop below.
    std::vector<std::string> items = ini::numberedValuesOfFile(file, section, countKey, word, kMaxListItems);
    for (std::string& item : items) {
        // Most items are readable as they are: no copy for those.
        if (item.find('\0') != std::string::npos || (length == IniValueLength::Limited && item.size() > kIniValueLimit)) {
            // An item of exactly kIniValueLimit bytes without a NUL is left alone; one byte more
            // is cut, unless length is Whole.
            item = ini::readableValue(item, length);
        }
    }
    return items;
}

// The field's default is not passed on: a missing item comes back as "", whereas readString for a
// single item gives field.defaultValue.
std::vector<std::string> readNumberedList(const NumberedStringField& field, const std::string& file) {
    return readNumberedList(file, field.list.section, field.list.countKey, field.word, field.length);
}

// Item n is at index n - 1. Unlike readNumberedList, this catches every exception, so an empty
// result can mean either a count of 0 or a failed read.
std::vector<bool> readNumberedFlags(const NumberedFlagField& field, const std::string& file) {
    std::vector<bool> flags;
    try {
        for (const std::string& raw :
             ini::numberedValuesOfFile(file, field.list.section, field.list.countKey, field.word, kMaxListItems)) {
            flags.push_back(passes(field.test, ini::intValue(raw, field.defaultValue)));
        }
    } catch (...) {
        // Flags gathered before the exception are dropped too, so a caller never sees a partial
        // list.
        flags.clear();  // unreadable: every item reads as its default, which nothing starts on
    }
    return flags;
}

std::string readNumberedLines(const NumberedStringField& field, const std::string& file) {
    return ini::numberedLinesOfFile(file, field.list.section, field.list.countKey, field.word, kMaxListItems,
                                    field.length);
}

IniWrite iniWrite(const StringKey& key, std::string_view value) {
    return makeWrite(key.section, std::string(key.key), std::string(value));
}

IniWrite iniWrite(const IntKey& key, std::int32_t value) {
    return makeWrite(key.section, std::string(key.key), std::to_string(value));
}

IniWrite iniWrite(const FlagKey& key, bool on) { return makeWrite(key.section, std::string(key.key), flagText(on)); }

// Names the count key alone; item keys above a lowered count are not part of this record.
IniWrite iniWrite(const NumberedList& list, std::int32_t count) {
    return makeWrite(list.section, std::string(list.countKey), std::to_string(count));
}

IniWrite iniWrite(const NumberedStringField& field, std::int32_t n, std::string_view value) {
    return makeWrite(field.list.section, numberedKey(field.word, n), std::string(value));
}

IniWrite iniWrite(const NumberedIntField& field, std::int32_t n, std::int32_t value) {
    return makeWrite(field.list.section, numberedKey(field.word, n), std::to_string(value));
}

IniWrite iniWrite(const NumberedFlagField& field, std::int32_t n, bool on) {
    return makeWrite(field.list.section, numberedKey(field.word, n), flagText(on));
}

FileResult writeString(const StringKey& key, std::string_view value, const std::string& file) {
    return WriteIniStrings({iniWrite(key, value)}, file);
}

FileResult writeInt(const IntKey& key, std::int32_t value, const std::string& file) {
    return WriteIniStrings({iniWrite(key, value)}, file);
}

FileResult writeFlag(const FlagKey& key, bool on, const std::string& file) {
    return WriteIniStrings({iniWrite(key, on)}, file);
}

// Starts with one empty segment, so back() is always valid and empty text gives one "". For
// example, "a\r\n\r\nb\n" gives "a", "b", "", and a break at the very start leaves an empty first
// segment.
std::vector<std::string> collapsedLines(std::string_view text) {
    std::vector<std::string> segments(1);
    bool inBreak = false;
    for (const char c : text) {
        const bool isBreak = c == '\r' || c == '\n';
        if (isBreak && !inBreak) segments.emplace_back();
        if (!isBreak) segments.back().push_back(c);
        inBreak = isBreak;
    }
    return segments;
}

std::vector<IniWrite> multiLineListWrites(const NumberedStringField& field, std::string_view text) {
    const std::vector<std::string> segments = collapsedLines(text);
    const auto segmentCount = static_cast<std::int32_t>(segments.size());
    // "a\nb\n" has 3 segments and "a\nb" has 2, yet both count 2. Empty text counts 0.
    const std::int32_t count = segments.back().empty() ? segmentCount - 1 : segmentCount;
    std::vector<IniWrite> writes{iniWrite(field.list, count)};
    // Runs to segmentCount, not count: for "a\nb\n" item 3 is written as "", replacing what that
    // key held.
    for (std::int32_t n = 1; n <= segmentCount; ++n) {
        writes.push_back(iniWrite(field, n, segments[static_cast<std::size_t>(n - 1)]));
    }
    return writes;
}

namespace settings {

std::string historyKey(std::int32_t slot) { return "His0" + std::to_string(slot); }

std::vector<std::string> readHistorySlots(const std::string& file) {
    // The upper bound is inclusive, hence the - 1. Slot n is at index n.
    return valuesOf(sectionOf(file, HistorySection), 0, kHistorySlots - 1, historyKey);
}

void chooseLegacyTextOf(const std::string& settingsFile) {
    constexpr unsigned kShiftJis = 932;
    // The comparison is exact and case-sensitive; a missing key reads as "English".
    const bool japanese = readString(Language, settingsFile) == LanguageJapanese;
    const std::int32_t stored = readInt(LegacyCodePage, settingsFile);
    // 0 and 1 name the system's own code pages, not a code page of their own.
    unsigned codePage = stored > 1 && stored <= 65535 ? static_cast<unsigned>(stored) : platform::kAnsiCodePage;
#ifndef _WIN32
    // Replaces only the fallback: a Japanese user with 1252 stored keeps 1252, while one with 0 or
    // an out-of-range number such as 70000 gets 932.
    if (codePage == platform::kAnsiCodePage && japanese) codePage = kShiftJis;
#endif
    // The page is resolved before the comparison because codePage may still be the kAnsiCodePage
    // placeholder, which would not equal 932 even where the system's own page is 932.
    platform::chooseLegacyText(codePage, japanese && platform::resolvedCodePage(codePage) == kShiftJis);
}

}  // namespace settings

}  // namespace kirvo
