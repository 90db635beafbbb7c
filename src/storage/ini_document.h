#pragma once

// A file's content as lines that a batch of writes edits, with an index of its
// sections and keys so that each write costs about the same whatever the size
// of the file and the batch. The result is byte for byte what the writes give
// when each is made on the file as the one before left it. Internal to the
// INI store.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text.h"
#include "storage/ini_lines.h"
#include "storage/ini_store.h"

namespace kirvo::ini {

// Section and key names hashed and compared as the readers match them,
// without regard to ASCII case, so that no lower-cased copy is made.
std::size_t noCaseHash(std::string_view name);

// Names to values in one open-addressed table: a section of many thousand
// keys is indexed without an allocation per key. A name is a view of a
// line's text, which lives as long as the document. Pointers into the table
// hold until the next insertion.
template <class T>
class NameIndex {
public:
    void reserve(std::size_t count) {
        if (count * 10 > slots_.size() * 7) rehash(count * 10 / 7 + 1);
    }
    T* find(std::string_view name) {
        if (slots_.empty()) return nullptr;
        Slot& slot = slotOf(name, noCaseHash(name));
        return slot.used() ? &slot.value : nullptr;
    }
    // The value of name, inserted when name has none yet; whether it was.
    std::pair<T*, bool> tryEmplace(std::string_view name, T value) {
        reserve(size_ + 1);
        const auto hash = static_cast<std::uint32_t>(noCaseHash(name));
        Slot& slot = slotOf(name, hash);
        if (slot.used()) return {&slot.value, false};
        slot = Slot{name.empty() ? "" : name.data(), static_cast<std::uint32_t>(name.size()), hash, std::move(value)};
        ++size_;
        return {&slot.value, true};
    }
    void clear() {
        slots_.clear();
        size_ = 0;
    }

private:
    struct Slot {
        const char* name = nullptr;  // none: a free slot
        std::uint32_t size = 0;
        std::uint32_t hash = 0;
        T value{};
        bool used() const { return name != nullptr; }
    };
    // The slot holding name, or the free one where it would go.
    Slot& slotOf(std::string_view name, std::uint32_t hash) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (!slot.used() || (slot.hash == hash && equalsNoCase({slot.name, slot.size}, name))) return slot;
        }
    }
    void rehash(std::size_t wanted) {
        std::size_t capacity = 16;
        while (capacity < wanted) capacity *= 2;
        std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(capacity));
        for (Slot& slot : old) {
            if (slot.used()) slotOf({slot.name, slot.size}, slot.hash) = std::move(slot);
        }
    }

    std::vector<Slot> slots_;  // a power of two of them, at most 70 % used
    std::size_t size_ = 0;
};

class Document {
public:
    Document(std::string_view content, unsigned legacyCodePage);

    // A write whose section, key or (changed) value holds a character the
    // file's code page lacks is refused: it and every later write are not
    // made, and refusal() says which character and code page.
    void apply(const IniWrite& write);
    const FileResult& refusal() const { return refusal_; }
    // Whether a write changed a line, added one or a BOM: text() is the
    // content unchanged when none did.
    bool edited() const { return edited_; }
    std::string text() const;

private:
    // Group 0 holds the lines of the content. Lines added after a line of the
    // content go into that line's group; each appended section is a group.
    struct Position {
        std::uint32_t group = 0;
        std::uint32_t index = 0;
    };
    struct Section {
        bool appended = false;     // its lines are its own group
        std::uint32_t header = 0;  // content line of the header (content sections)
        std::uint32_t end = 0;     // content line after its last line (content sections)
        std::uint32_t anchor = 0;  // content line that added keys follow: its last key line or header
        std::uint32_t group = 0;   // where added keys go; 0 until the first one (content sections)
        bool keysIndexed = false;
        NameIndex<Position> keys;  // name: first key line
    };

    void indexSections();
    void indexKeys(Section& section);
    Section* sectionNamed(std::string_view name);
    // Registers a section header at a position; nullptr when an earlier
    // section of that name hides it.
    Section* addSection(std::string_view headerText, bool firstLine, Section fields);

    void replaceValue(Position position, std::string_view value);
    void addKey(Section& section, std::string_view key, std::string_view value);
    void appendSection(std::string_view name, std::string_view key, std::string_view value);
    // Files that name lines unusually (an added key line that reads as a
    // header or a comment, a value that turns its line into a header) change
    // the structure the index holds: index everything again.
    void reindex();

    void applyIn(const IniWrite& write, bool legacy);
    // Whether text, going into a legacy file as fileText, is refused: it
    // does not come back from the code page as it went (refusal_ says why).
    bool refuses(std::string_view text, std::string_view fileText, bool legacy);
    bool legacyFor(const IniWrite& write);
    // Valid UTF-8 that the user prefers to read in the code page (ini_codec.h).
    bool ambiguousNow() const;
    bool readsAs(Position position, std::string_view value, bool legacy);
    void setText(Line& line, std::string_view text);
    std::uint32_t groupAfter(std::uint32_t contentLine);
    std::uint32_t newGroup();
    std::string_view breakBeforeContentLine(std::uint32_t contentLine) const;
    void terminate(Line& line);
    Line& at(Position position) { return groups_[position.group][position.index]; }
    std::string_view own(std::string text) { return owned_.emplace_back(std::move(text)); }

    std::vector<std::vector<Line>> groups_;
    std::vector<std::uint32_t> groupAfter_;  // per content line; 0 for none (sized on first use)
    std::vector<std::uint32_t> appended_;    // groups of appended sections, in file order
    std::deque<Section> sections_;           // a deque never moves them
    NameIndex<Section*> sectionIndex_;       // name: first section
    Section* lastSection_ = nullptr;         // the one sectionNamed found last, by that name
    std::string lastSectionName_;
    std::deque<std::string> owned_;          // text of changed and added lines
    std::string_view lineBreak_;
    bool bom_ = false;
    bool addBom_ = false;    // text() puts a BOM first
    bool wroteUtf8_ = false; // a write went in as UTF-8 text that is not ASCII
    unsigned codePage_;
    bool trackingUtf8_ = false;    // invalidLines_ is kept once a write needs it
    std::size_t invalidLines_ = 0; // lines that are not UTF-8
    bool edited_ = false;
    FileResult refusal_;
};

}  // namespace kirvo::ini
