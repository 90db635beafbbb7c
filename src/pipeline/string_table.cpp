/*
 * Turns the embedded string table into a map from id to text and serves lookups from it. The table
 * is parsed on the first lookup and then shared, unchanged, by all later ones. LoadResString first
 * swaps the id for the platform's own, then adds the language offset, then searches; an id that is
 * not found yields a placeholder instead of failing. A fault in the data stops the parse, but the
 * entries read before it stay usable.
 */
#include "pipeline/string_table.h"

#include <iostream>
#include <mutex>
#include <set>
#include <utility>

#include "pipeline/string_ids.h"
#include "storage/settings_keys.h"

namespace kirvo::resources {
extern const unsigned char kStringTableData[];
extern const unsigned long kStringTableData_size;
}  // namespace kirvo::resources

namespace kirvo {
namespace {

constexpr std::size_t kMaxIdDigits = 9;  // keeps every id inside int

// Accepts plain decimal digits only, so a sign or blank is refused while leading zeros pass: "007"
// gives 7. id is written only on success.
bool parseId(std::string_view digits, int& id) {
    if (digits.empty() || digits.size() > kMaxIdDigits) return false;
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    id = value;
    return true;
}

// Appends text with its escapes decoded; false on an unknown or cut escape.
// The runs between escapes go in whole.
bool appendUnescaped(std::string_view text, std::string& out) {
    for (;;) {
        const std::size_t escape = text.find('\\');
        // Without a further backslash escape is npos, and substr then takes the whole rest.
        out.append(text.substr(0, escape));
        if (escape == std::string_view::npos) return true;
        if (escape + 1 == text.size()) return false;
        switch (text[escape + 1]) {
            case 't': out += '\t'; break;
            case 'n': out += '\n'; break;
            case '\\': out += '\\'; break;
            default: return false;
        }
        // Drops the run, the backslash and its letter: in "a\tb" escape is 1, so three characters
        // go and "b" is left for the next round.
        text.remove_prefix(escape + 2);
    }
}

}  // namespace

StringTable parseStringTable(std::string_view data) {
    StringTable table;
    std::string* current = nullptr;  // the entry a continuation line extends
    std::size_t lineNumber = 0;
    // Captures by reference, so the message carries the line being read when the fault occurs. The
    // table is returned with its texts so far, which after a bad escape include the part of that
    // entry already decoded.
    auto fail = [&](const std::string& what) {
        table.error = "line " + std::to_string(lineNumber) + ": " + what;
        return table;
    };
    while (!data.empty()) {
        ++lineNumber;
        const std::size_t end = data.find('\n');
        std::string_view line = data.substr(0, end);
        data = end == std::string_view::npos ? std::string_view{} : data.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        // A blank or comment line also closes the entry above it, so a '+' line that follows one
        // is a fault.
        if (line.empty() || line.front() == '#') {
            current = nullptr;
            continue;
        }
        if (line.front() == '+') {
            if (current == nullptr) return fail("continuation without an entry just above");
            if (line.size() > 1 && line[1] != '\t') return fail("'+' must be followed by a tab");
            *current += '\n';
            // A lone "+" adds just the line break, which is how a text gets an empty line.
            // Otherwise the text starts at index 2, behind the '+' and the tab.
            if (line.size() > 1 && !appendUnescaped(line.substr(2), *current)) return fail("bad escape");
            continue;
        }
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) return fail("no tab after the id");
        int id = 0;
        if (!parseId(line.substr(0, tab), id)) return fail("bad id '" + std::string(line.substr(0, tab)) + "'");
        // The id is claimed before its text is decoded, and a repeated id is refused rather than
        // overwriting the first. Later insertions leave a std::map's elements in place, so current
        // stays valid.
        auto [it, inserted] = table.texts.try_emplace(id);
        if (!inserted) return fail("duplicate id " + std::to_string(id));
        current = &it->second;
        if (!appendUnescaped(line.substr(tab + 1), *current)) return fail("bad escape");
    }
    return table;
}

const StringTable& embeddedStringTable() {
    // Kept to the process's end: taking hundreds of texts apart at exit
    // would only delay it.
    static const StringTable* const table = [] {
        // Initialisation of a function's static runs once even with several threads calling, so a
        // parse error is printed a single time.
        auto* parsed = new StringTable(parseStringTable(std::string_view(
            reinterpret_cast<const char*>(resources::kStringTableData), resources::kStringTableData_size)));
        if (!parsed->error.empty()) std::cerr << "kirvo: string table: " << parsed->error << '\n';
        return parsed;
    }();
    return *table;
}

// The view points into the table, which is never freed or changed, so callers may keep it.
std::optional<std::string_view> findString(int id) {
    const auto& texts = embeddedStringTable().texts;
    const auto it = texts.find(id);
    if (it == texts.end()) return std::nullopt;
    return std::string_view(it->second);
}

int platformWordsId(int id) {
#ifdef _WIN32
    return id;
#else
    // Texts that name Windows things (BAT script, DOS program, Windows
    // application): POSIX shows its own words.
    static constexpr std::pair<int, int> kPosixWords[] = {
        {strings::kScriptPage, strings::kPosixScriptPage},
        {strings::kUseCUI, strings::kPosixUseCUI},
        {strings::kUseGUI, strings::kPosixUseGUI},
        {strings::kStepMode, strings::kPosixStepMode},
        {strings::kConsoleFrame, strings::kPosixConsoleFrame},
        {strings::kConsoleFolderMissing, strings::kPosixConsoleFolderMissing},
        {strings::kPlayerNotFound, strings::kPosixPlayerNotFound},
    };
    // Compares bare ids, so the language offset must not have been added yet: 1230 would pass
    // through unchanged.
    for (const auto& [windows, posix] : kPosixWords) {
        if (id == windows) return posix;
    }
    return id;
#endif
}

std::string LoadResString(int id, int languageOffset) {
    // For example, id 230 in Japanese is looked up as 1601 on POSIX (230 becomes 601, plus 1000)
    // and as 1230 on Windows.
    const int fullId = platformWordsId(id) + languageOffset;
    if (const auto text = findString(fullId)) return std::string(*text);
    static std::mutex mutex;
    static std::set<int> reported;
    {
        // The lock guards the set shared by all callers. Since fullId includes the offset, an id
        // absent in both languages is reported once for each.
        std::lock_guard<std::mutex> lock(mutex);
        if (reported.insert(fullId).second) std::cerr << "kirvo: no text with id " << fullId << '\n';
    }
    return "[missing text " + std::to_string(fullId) + "]";
}

int LanguageOffsetFor(std::string_view languageSetting) {
    return languageSetting == "Japanese" ? kJapaneseOffset : kEnglishOffset;
}

int ReadLanguageOffset(const std::string& settingsFile) {
    return LanguageOffsetFor(readString(settings::Language, settingsFile));
}

}  // namespace kirvo
