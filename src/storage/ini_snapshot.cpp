/*
 * Answers setting lookups from sections that are parsed once and then kept in memory. The getters
 * ask raw or rawItem for a pointer to the stored value; both go through section, which fills the
 * cache on first use, even from const calls. Keys are split into word and number by one rule, both
 * when stored and when asked for, so a change to splitNumbered must suit both sides. What comes
 * back is shaped by textOf or intOf, which put in the default for a null pointer.
 */
#include "storage/ini_snapshot.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "platform/text.h"

namespace kirvo {
namespace {

// A null raw means the key is absent. A key that is present but empty also gives the default,
// through intValue, while text without a number, such as "abc", gives 0.
std::int32_t intOf(const std::string* raw, std::int32_t defaultValue) {
    return raw ? ini::intValue(*raw, defaultValue) : defaultValue;
}

// Unlike intOf, a key that is present but empty stays empty here. The default is cut by the same
// length rule as a stored value.
std::string textOf(const std::string* raw, std::string_view defaultValue, IniValueLength length) {
    return ini::readableValue(raw ? std::string_view(*raw) : defaultValue, length);
}

// A lower-cased key as a word and the number of a list item, when it is one.
std::optional<std::pair<std::string_view, std::int32_t>> splitNumbered(std::string_view key) {
    // Walks back over the trailing digits only: "a1b12" splits into "a1b" and 12. The returned
    // word is a view into key, so key must outlive it.
    std::size_t start = key.size();
    while (start > 0 && key[start - 1] >= '0' && key[start - 1] <= '9') --start;
    // All digits, or none at the end: an ordinary key.
    if (start == 0 || start == key.size()) return std::nullopt;
    // Refuses a leading zero, so "file012" stays a plain key and is not mistaken for item 12.
    const auto n = ini::itemNumberOf(key, key.substr(0, start));
    // The limit also bounds the vector that section grows, so one key with a huge number cannot
    // claim much memory.
    if (!n || *n > kMaxListItems) return std::nullopt;
    return std::pair{key.substr(0, start), *n};
}

}  // namespace

// Reads nothing yet; a section is loaded when first asked for.
IniSnapshot::IniSnapshot(const std::string& file) : file_(file) {}

IniSnapshot::List* IniSnapshot::Values::find(std::string_view word) {
    // Compares exactly, so word must already be lower-cased.
    for (List& list : numbered) {
        if (list.word == word) return &list;
    }
    return nullptr;
}

const IniSnapshot::List* IniSnapshot::Values::find(std::string_view word) const {
    return const_cast<Values*>(this)->find(word);
}

const IniSnapshot::Values& IniSnapshot::section(std::string_view name) const {
    const std::string lowered = toLowerAscii(name);
    // Once parsed, a section is answered from here for the snapshot's whole life, even if the file
    // is written meanwhile.
    auto found = sections_.find(lowered);
    if (found != sections_.end()) return found->second;
    Values values;
    try {
        ini::forEachEntryOfFile(file_, name, [&values](std::string&& key, std::string&& value) {
            if (const auto numbered = splitNumbered(key)) {
                List* list = values.find(numbered->first);
                if (list == nullptr) list = &values.numbered.emplace_back(List{std::string(numbered->first), {}});
                auto& items = list->items;
                const auto index = static_cast<std::size_t>(numbered->second);
                // The number itself is the index and slot 0 stays empty: item 12 as the first key
                // of its word makes 13 slots.
                if (index >= items.size()) items.resize(index + 1);
                // A repeated key does not replace the first one; emplace below keeps the same rule
                // for plain keys.
                if (!items[index]) items[index] = std::move(value);
            } else {
                values.plain.emplace(std::move(key), std::move(value));
            }
        });
    } catch (...) {
        // Entries taken before the failure are dropped too, and the empty result is cached.
        values = {};  // unreadable: every key reads as its default
    }
    // References into an unordered_map survive later insertions, so the pointers that raw hands
    // out stay good while other sections load.
    return sections_.emplace(lowered, std::move(values)).first->second;
}

const std::string* IniSnapshot::raw(std::string_view sectionName, std::string_view key) const {
    const Values& values = section(sectionName);
    const std::string lowered = toLowerAscii(key);
    if (const auto numbered = splitNumbered(lowered)) {
        const List* list = values.find(numbered->first);
        if (list == nullptr) return nullptr;
        const auto index = static_cast<std::size_t>(numbered->second);
        // A gap between items is an empty optional and counts as absent.
        return index < list->items.size() && list->items[index] ? &*list->items[index] : nullptr;
    }
    const auto found = values.plain.find(lowered);
    return found == values.plain.end() ? nullptr : &found->second;
}

const std::string* IniSnapshot::rawItem(std::string_view sectionName, std::string_view word, std::int32_t n) const {
    // Item n of a list, where raw would find it under word + n; the key is
    // spelled out only when raw would split it otherwise (a word ending in a
    // digit, or n that no list holds).
    if (word.empty() || (word.back() >= '0' && word.back() <= '9') || n < 1 || n > kMaxListItems) {
        // For word "col1" and n = 2 the key is "col12", which is stored under "col" as item 12; a
        // search for the word "col1" would miss it.
        return raw(sectionName, numberedKey(word, n));
    }
    const List* list = section(sectionName).find(toLowerAscii(word));
    if (list == nullptr) return nullptr;
    const auto index = static_cast<std::size_t>(n);
    return index < list->items.size() && list->items[index] ? &*list->items[index] : nullptr;
}

std::string IniSnapshot::text(const StringKey& key) const {
    return textOf(raw(key.section, key.key), key.defaultValue, key.length);
}

std::int32_t IniSnapshot::number(const IntKey& key) const { return intOf(raw(key.section, key.key), key.defaultValue); }

std::int32_t IniSnapshot::number(const FlagKey& key) const {
    return intOf(raw(key.section, key.key), key.defaultValue);
}

bool IniSnapshot::flag(const FlagKey& key) const { return passes(key.test, number(key)); }

std::string IniSnapshot::text(const NumberedStringField& field, std::int32_t n) const {
    return textOf(rawItem(field.list.section, field.word, n), field.defaultValue, field.length);
}

std::int32_t IniSnapshot::number(const NumberedIntField& field, std::int32_t n) const {
    return intOf(rawItem(field.list.section, field.word, n), field.defaultValue);
}

std::int32_t IniSnapshot::number(const NumberedFlagField& field, std::int32_t n) const {
    return intOf(rawItem(field.list.section, field.word, n), field.defaultValue);
}

bool IniSnapshot::flag(const NumberedFlagField& field, std::int32_t n) const {
    return passes(field.test, number(field, n));
}

std::int32_t IniSnapshot::itemsToRead(const NumberedList& list, std::span<const std::string_view> words) const {
    // A missing count reads as 0, which makes the result 0 whatever items exist.
    const std::int32_t count = intOf(raw(list.section, list.countKey), 0);
    const Values& values = section(list.section);
    std::int32_t highest = 0;
    for (const std::string_view word : words) {
        // Numbers beyond the list's limit, and words that end in a digit,
        // are among the plain keys.
        for (const auto& entry : values.plain) {
            if (const auto n = ini::itemNumberOf(entry.first, word)) highest = std::max(highest, *n);
        }
        if (word.empty() || (word.back() >= '0' && word.back() <= '9')) {
            // Its items sit under a shorter word: look at every key.
            for (const auto& [stem, items] : values.numbered) {
                // With word "col1", item 12 of stem "col" is spelled "col12" again and counts as
                // item 2.
                for (std::size_t n = 1; n < items.size(); ++n) {
                    if (!items[n]) continue;
                    if (const auto k = ini::itemNumberOf(stem + std::to_string(n), word)) highest = std::max(highest, *k);
                }
            }
            continue;
        }
        // The last item of a list is the highest: a list grows only as far
        // as its highest key.
        const List* found = values.find(toLowerAscii(word));
        // A stored list is never empty, since section resizes it right after adding it, so size()
        // - 1 is its highest number.
        if (found != nullptr) highest = std::max(highest, static_cast<std::int32_t>(found->items.size() - 1));
    }
    // A count of 50 with a highest key of 12 gives at most 12; a negative count gives 0.
    return std::max(0, std::min({count, highest, kMaxListItems}));
}

std::int32_t IniSnapshot::itemsToRead(const NumberedStringField& field) const {
    return itemsToRead(field.list, std::span(&field.word, 1));
}

}  // namespace kirvo
