#pragma once

// One read of an INI file for loaders of many keys: while the snapshot lives
// it holds a read scope (ini_store.h), so each section is read from the file
// once, on first use, and parsed once; every answer is the one the
// key-by-key readers of settings_keys.h would give for the same bytes. An
// unreadable or missing file answers every key with its default. A snapshot
// lives within one procedure: it must not be kept across a message box.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "storage/settings_keys.h"

namespace kirvo {

class IniSnapshot {
public:
    explicit IniSnapshot(const std::string& file);

    std::string text(const StringKey& key) const;
    std::int32_t number(const IntKey& key) const;
    std::int32_t number(const FlagKey& key) const;  // the stored value, for check boxes
    bool flag(const FlagKey& key) const;

    std::string text(const NumberedStringField& field, std::int32_t n) const;
    std::int32_t number(const NumberedIntField& field, std::int32_t n) const;
    std::int32_t number(const NumberedFlagField& field, std::int32_t n) const;
    bool flag(const NumberedFlagField& field, std::int32_t n) const;

    // How many items of a list to read: its count, held to 0..kMaxListItems
    // and to the highest n of a key word + n (decimal, no leading zero) of
    // one of the item words. A damaged count then neither stalls the program
    // nor fills its memory with empty rows.
    std::int32_t itemsToRead(const NumberedList& list, std::span<const std::string_view> words) const;
    // The same for a list of one field.
    std::int32_t itemsToRead(const NumberedStringField& field) const;

private:
    // A section's keys: those of a numbered list (a word, then 1 to
    // kMaxListItems without a leading zero) by word and number, kept in
    // order so that reading a long list walks memory in order; the others
    // by name. Lower-cased names; raw values; the first of a name wins.
    struct List {
        std::string word;
        std::vector<std::optional<std::string>> items;  // by number
    };
    struct Values {
        std::unordered_map<std::string, std::string> plain;
        std::vector<List> numbered;  // a few words: looked through in turn
        List* find(std::string_view word);
        const List* find(std::string_view word) const;
    };
    const Values& section(std::string_view name) const;
    const std::string* raw(std::string_view section, std::string_view key) const;
    const std::string* rawItem(std::string_view section, std::string_view word, std::int32_t n) const;

    std::string file_;
    IniReadScope scope_;
    mutable std::unordered_map<std::string, Values> sections_;  // lower-cased name
};

}  // namespace kirvo
