#include "storage/ini_document.h"

#include <cstring>

#include "platform/text.h"
#include "storage/ini_codec.h"

namespace kirvo::ini {
namespace {

#ifdef _WIN32
constexpr std::string_view kPlatformLineBreak = "\r\n";
#else
constexpr std::string_view kPlatformLineBreak = "\n";
#endif

std::string withoutLineBreaks(std::string text) {
    for (char& c : text) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return text;
}

// Names and values are short: eight bytes at a time, no search call.
bool holdsLineBreak(std::string_view text) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    // Whether a byte of word is the byte of pattern (exact for "any").
    const auto holds = [](std::uint64_t word, std::uint64_t pattern) {
        const std::uint64_t x = word ^ pattern;
        return ((x - kOnes) & ~x & kHighBits) != 0;
    };
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof word);
        if (holds(word, kOnes * '\r') || holds(word, kOnes * '\n')) return true;
    }
    for (; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') return true;
    }
    return false;
}

// A written text as it goes into the file: in a legacy file's code page, and
// with CR and LF made blanks. Most writes go into a UTF-8 file without a line
// break: their text goes in as it is, without a copy.
class FileText {
public:
    FileText(std::string_view text, bool legacy, unsigned codePage) : view_(text) {
        if (legacy || holdsLineBreak(text)) {
            owned_ = withoutLineBreaks(toFileText(text, legacy, codePage));
            view_ = owned_;
        }
    }
    FileText(const FileText&) = delete;
    FileText& operator=(const FileText&) = delete;
    std::string_view view() const { return view_; }

private:
    std::string owned_;
    std::string_view view_;
};

// A value that reading would strip a pair of quotes from (after trimming)
// gets one more pair, so it reads back as written here and in any reader of
// the same rule. Other values are stored as they are, as before.
std::string_view storedForm(std::string_view value, std::string& quoted) {
    if (!enclosedInQuotes(trimBlanksView(value))) return value;
    quoted.reserve(value.size() + 2);
    quoted.append("\"").append(value).append("\"");
    return quoted;
}

}  // namespace

std::size_t noCaseHash(std::string_view name) {
    std::uint64_t hash = 14695981039346656037u;  // FNV-1a
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(toLowerAscii(c));
        hash *= 1099511628211u;
    }
    return static_cast<std::size_t>(hash);
}

Document::Document(std::string_view content, unsigned legacyCodePage)
    : groups_(1), bom_(content.starts_with(kBom)), codePage_(legacyCodePage) {
    // One place per line feed (and one for a last line without one): a file
    // of many lines is not copied again at each growth of the list.
    groups_[0].reserve(lineFeedCount(content) + 1);
    LineCursor cursor(content);
    Line line;
    while (cursor.next(line)) {
        groups_[0].push_back(line);
        if (lineBreak_.empty()) lineBreak_ = line.lineBreak;
    }
    if (lineBreak_.empty()) lineBreak_ = kPlatformLineBreak;
    indexSections();
}

void Document::indexSections() {
    const auto& lines = groups_[0];
    Section* open = nullptr;  // the indexed section whose end is not known yet
    for (std::uint32_t i = 0; i < lines.size(); ++i) {
        std::string_view name;
        if (!sectionHeader(lines[i].text, i == 0, name)) continue;
        if (open) open->end = i;
        Section fields;
        fields.header = fields.anchor = i;
        open = addSection(lines[i].text, i == 0, std::move(fields));
    }
    if (open) open->end = static_cast<std::uint32_t>(lines.size());
}

Document::Section* Document::addSection(std::string_view headerText, bool firstLine, Section fields) {
    std::string_view name;
    sectionHeader(headerText, firstLine, name);
    const auto [entry, added] = sectionIndex_.tryEmplace(name, nullptr);
    if (!added) return nullptr;
    *entry = &sections_.emplace_back(std::move(fields));
    return *entry;
}

void Document::indexKeys(Section& section) {
    const auto& lines = groups_[0];
    section.keys.reserve(section.end - section.header);
    for (std::uint32_t i = section.header + 1; i < section.end; ++i) {
        const Parsed parsed = parse(lines[i].text, false);
        if (parsed.kind != Kind::Key) continue;
        section.keys.tryEmplace(parsed.name, Position{0, i});
        section.anchor = i;
    }
    section.keysIndexed = true;
}

Document::Section* Document::sectionNamed(std::string_view name) {
    // Writes come section by section: the one found last is asked first.
    if (lastSection_ != nullptr && name == lastSectionName_) return lastSection_;
    Section* const* found = sectionIndex_.find(name);
    if (found == nullptr) return nullptr;
    lastSection_ = *found;
    lastSectionName_.assign(name);
    return lastSection_;
}

// Decided on the content as it stands before this write, as a write of its
// own would decide it.
bool Document::legacyFor(const IniWrite& write) {
    if (!needsDecision(write.section) && !needsDecision(write.key) && !needsDecision(write.value)) return false;
    if (bom_) return false;
    if (!trackingUtf8_) {
        // The content is UTF-8 exactly when every line is: lines part at
        // ASCII bytes, which never occur inside a UTF-8 sequence.
        for (const auto& group : groups_) {
            for (const auto& line : group) invalidLines_ += platform::isValidUtf8(line.text) ? 0 : 1;
        }
        trackingUtf8_ = true;
    }
    if (invalidLines_ > 0) return true;
    return !wroteUtf8_ && ambiguousNow();
}

bool Document::ambiguousNow() const {
    if (!platform::prefersLegacyForAmbiguousText()) return false;
    bool nonAscii = false;
    for (const auto& group : groups_) {
        for (const auto& line : group) {
            if (!onlyHalfWidthKatakanaBytes(line.text)) return false;
            nonAscii = nonAscii || !isAscii(line.text);
        }
    }
    return nonAscii;
}

// Whether the key line already reads as value: such a line is left as it
// is, so that a save of values nobody changed keeps their bytes, whatever a
// conversion there and back would make of them.
bool Document::readsAs(Position position, std::string_view value, bool legacy) {
    const Parsed parsed = parse(at(position).text, position.group == 0 && position.index == 0);
    return legacy ? fromFileText(parsed.value, legacy, codePage_) == value : parsed.value == value;
}

void Document::setText(Line& line, std::string_view text) {
    if (trackingUtf8_) {
        invalidLines_ -= platform::isValidUtf8(line.text) ? 0 : 1;
        invalidLines_ += platform::isValidUtf8(text) ? 0 : 1;
    }
    line.text = text;
    edited_ = true;
}

void Document::apply(const IniWrite& write) {
    if (!refusal_) return;
    const bool ascii = !needsDecision(write.section) && !needsDecision(write.key) && !needsDecision(write.value);
    const bool legacy = !ascii && legacyFor(write);
    applyIn(write, legacy);
    if (!refusal_) return;
    // Text written in UTF-8 that a read would take for the code page: a BOM
    // says UTF-8 from now on, as it would after a write of its own.
    if (!legacy && !bom_ && !ascii) {
        wroteUtf8_ = true;
        if (ambiguousNow()) bom_ = addBom_ = edited_ = true;
    }
}

bool Document::refuses(std::string_view text, std::string_view fileText, bool legacy) {
    if (!legacy || !needsDecision(text)) return false;
    const std::string written = withoutLineBreaks(std::string(text));
    if (platform::legacyToUtf8(fileText, codePage_) == written) return false;  // it comes back as it went
    std::string character = platform::firstCharacterOutside(written, codePage_);
    if (character.empty()) return false;  // written as like characters of the code page
    refusal_ = FileResult::outsideCodePage(std::move(character), platform::resolvedCodePage(codePage_));
    return true;
}

void Document::applyIn(const IniWrite& write, bool legacy) {
    const FileText section(write.section, legacy, codePage_);
    const FileText key(write.key, legacy, codePage_);
    if (refuses(write.section, section.view(), legacy) || refuses(write.key, key.view(), legacy)) return;
    const FileText fileValue(write.value, legacy, codePage_);
    std::string quoted;
    const std::string_view value = storedForm(fileValue.view(), quoted);

    Section* found = sectionNamed(section.view());
    if (!found) {
        if (refuses(write.value, fileValue.view(), legacy)) return;
        return appendSection(section.view(), key.view(), value);
    }
    if (!found->keysIndexed) indexKeys(*found);
    if (const Position* keyLine = found->keys.find(key.view())) {
        // A value nobody changed stays, even one the code page cannot hold
        // (a byte it leaves undefined reads as U+FFFD). In a UTF-8 file the
        // value read back is the file text itself.
        const bool unchanged = legacy ? readsAs(*keyLine, withoutLineBreaks(write.value), legacy)
                                      : readsAs(*keyLine, fileValue.view(), legacy);
        if (unchanged) return;
        if (refuses(write.value, fileValue.view(), legacy)) return;
        return replaceValue(*keyLine, value);
    }
    if (refuses(write.value, fileValue.view(), legacy)) return;
    addKey(*found, key.view(), value);
}

void Document::replaceValue(Position position, std::string_view value) {
    const bool firstLine = position.group == 0 && position.index == 0;
    Line& line = at(position);
    const Parsed parsed = parse(line.text, firstLine);
    std::string text;
    text.reserve(parsed.afterEquals + value.size());
    text.append(line.text.substr(0, parsed.afterEquals)).append(value);
    setText(line, own(std::move(text)));
    if (parse(line.text, firstLine).kind != Kind::Key) reindex();
}

void Document::addKey(Section& section, std::string_view key, std::string_view value) {
    std::string_view lineBreak = lineBreak_;
    if (!section.appended) {
        terminate(groups_[0][section.anchor]);
        lineBreak = breakBeforeContentLine(section.anchor + 1);
        if (section.group == 0) section.group = groupAfter(section.anchor);
    }
    auto& group = groups_[section.group];
    group.push_back(Line{});
    std::string text;
    text.reserve(key.size() + 1 + value.size());
    text.append(key).append("=").append(value);
    setText(group.back(), own(std::move(text)));
    group.back().lineBreak = lineBreak;
    const Parsed parsed = parse(group.back().text, false);
    if (parsed.kind != Kind::Key) return reindex();
    section.keys.tryEmplace(parsed.name, Position{section.group, static_cast<std::uint32_t>(group.size() - 1)});
}

void Document::appendSection(std::string_view name, std::string_view key, std::string_view value) {
    const std::string header = "[" + std::string(name) + "]";
    auto& content = groups_[0];
    // A file holding only a BOM gets the header right after it, not on a line of its own.
    const bool onlyBom =
        groups_.size() == 1 && content.size() == 1 && content[0].text == kBom && content[0].lineBreak.empty();
    Section fields;
    Section* section = nullptr;
    if (onlyBom) {
        setText(content[0], own(std::string(kBom) + header));
        content[0].lineBreak = lineBreak_;
        fields.end = 1;
        fields.keysIndexed = true;
        section = addSection(content[0].text, true, std::move(fields));
    } else {
        if (!content.empty()) terminate(content.back());
        const std::uint32_t group = newGroup();
        appended_.push_back(group);
        groups_[group].push_back(Line{});
        setText(groups_[group].back(), own(header));
        groups_[group].back().lineBreak = lineBreak_;
        fields.appended = true;
        fields.group = group;
        fields.keysIndexed = true;
        section = addSection(groups_[group].back().text, false, std::move(fields));
    }
    if (section) return addKey(*section, key, value);
    // An earlier section of the same name hides this one: its key line is
    // added all the same, but no write can reach it.
    Section hidden;
    if (onlyBom) {
        hidden.end = 1;
    } else {
        hidden.appended = true;
        hidden.group = appended_.back();
    }
    hidden.keysIndexed = true;
    addKey(hidden, key, value);
}

void Document::reindex() {
    std::vector<Line> lines;
    for (std::uint32_t i = 0; i < groups_[0].size(); ++i) {
        lines.push_back(groups_[0][i]);
        if (i < groupAfter_.size() && groupAfter_[i] != 0) {
            const auto& after = groups_[groupAfter_[i]];
            lines.insert(lines.end(), after.begin(), after.end());
        }
    }
    for (const std::uint32_t group : appended_) {
        lines.insert(lines.end(), groups_[group].begin(), groups_[group].end());
    }
    groups_.assign(1, std::move(lines));
    groupAfter_.clear();
    appended_.clear();
    sectionIndex_.clear();
    sections_.clear();
    lastSection_ = nullptr;
    indexSections();
}

std::uint32_t Document::newGroup() {
    groups_.emplace_back();
    return static_cast<std::uint32_t>(groups_.size() - 1);
}

std::uint32_t Document::groupAfter(std::uint32_t contentLine) {
    if (groupAfter_.empty()) groupAfter_.assign(groups_[0].size(), 0);
    if (groupAfter_[contentLine] == 0) groupAfter_[contentLine] = newGroup();
    return groupAfter_[contentLine];
}

// The break of a line added before a content line. A lone CR followed by an
// empty LF line would read as one CR LF and swallow that line.
std::string_view Document::breakBeforeContentLine(std::uint32_t contentLine) const {
    const auto& content = groups_[0];
    const bool emptyLfLineFollows =
        contentLine < content.size() && content[contentLine].text.empty() && content[contentLine].lineBreak == "\n";
    return lineBreak_ == "\r" && emptyLfLineFollows ? std::string_view("\r\n") : lineBreak_;
}

// A line gets a break before another is added after it (a last line may lack one).
void Document::terminate(Line& line) {
    if (line.lineBreak.empty()) line.lineBreak = lineBreak_;
}

std::string Document::text() const {
    std::size_t size = 0;
    for (const auto& group : groups_) {
        for (const auto& line : group) size += line.text.size() + line.lineBreak.size();
    }
    std::string result;
    result.reserve(size + kBom.size());
    if (addBom_) result.append(kBom);
    const auto appendGroup = [&result](const std::vector<Line>& group) {
        for (const auto& line : group) {
            result.append(line.text);
            result.append(line.lineBreak);
        }
    };
    const auto& content = groups_[0];
    for (std::uint32_t i = 0; i < content.size(); ++i) {
        result.append(content[i].text);
        result.append(content[i].lineBreak);
        if (i < groupAfter_.size() && groupAfter_[i] != 0) appendGroup(groups_[groupAfter_[i]]);
    }
    for (const std::uint32_t group : appended_) appendGroup(groups_[group]);
    return result;
}

}  // namespace kirvo::ini
