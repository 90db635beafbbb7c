#include "storage/ini_snapshot.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "platform/text.h"

namespace kirvo {
namespace {

std::int32_t intOf(const std::string* raw, std::int32_t defaultValue) {
    return raw ? ini::intValue(*raw, defaultValue) : defaultValue;
}

std::string textOf(const std::string* raw, std::string_view defaultValue, IniValueLength length) {
    return ini::readableValue(raw ? std::string_view(*raw) : defaultValue, length);
}

// n of a lower-cased key word + n; nullopt for any other key.
std::optional<std::int32_t> itemNumberOf(std::string_view key, std::string_view word) {
    if (key.size() <= word.size() || !startsWithNoCase(key, word)) return std::nullopt;
    const std::string_view digits = key.substr(word.size());
    if (digits.front() == '0' || digits.size() > 10) return std::nullopt;
    std::int64_t n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(n);
}

}  // namespace

IniSnapshot::IniSnapshot(const std::string& file) {
    try {
        content_ = ini::contentOf(file);
    } catch (...) {
        content_.clear();  // unreadable: every key reads as its default
    }
}

const IniSnapshot::Values& IniSnapshot::section(std::string_view name) const {
    const std::string lowered = toLowerAscii(name);
    auto found = sections_.find(lowered);
    if (found != sections_.end()) return found->second;
    Values values;
    try {
        values = ini::sectionValues(content_, name);
    } catch (...) {
        values.clear();
    }
    return sections_.emplace(lowered, std::move(values)).first->second;
}

const std::string* IniSnapshot::raw(std::string_view sectionName, std::string_view key) const {
    const Values& values = section(sectionName);
    const auto found = values.find(toLowerAscii(key));
    return found == values.end() ? nullptr : &found->second;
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
    return textOf(raw(field.list.section, numberedKey(field.word, n)), field.defaultValue, field.length);
}

std::int32_t IniSnapshot::number(const NumberedIntField& field, std::int32_t n) const {
    return intOf(raw(field.list.section, numberedKey(field.word, n)), field.defaultValue);
}

std::int32_t IniSnapshot::number(const NumberedFlagField& field, std::int32_t n) const {
    return intOf(raw(field.list.section, numberedKey(field.word, n)), field.defaultValue);
}

bool IniSnapshot::flag(const NumberedFlagField& field, std::int32_t n) const {
    return passes(field.test, number(field, n));
}

std::int32_t IniSnapshot::itemsToRead(const NumberedList& list, std::span<const std::string_view> words) const {
    const std::int32_t count = intOf(raw(list.section, list.countKey), 0);
    std::int32_t highest = 0;
    for (const auto& entry : section(list.section)) {
        for (const std::string_view word : words) {
            if (const auto n = itemNumberOf(entry.first, word)) highest = std::max(highest, *n);
        }
    }
    return std::max(0, std::min({count, highest, kMaxListItems}));
}

std::int32_t IniSnapshot::itemsToRead(const NumberedStringField& field) const {
    return itemsToRead(field.list, std::span(&field.word, 1));
}

}  // namespace kirvo
