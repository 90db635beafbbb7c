/*
 * Reads and writes INI settings, either in content given as bytes or in a file. A file read gets
 * the text of just one section through withSection, from the disk or from the copies of the
 * thread's read scope, and hands it to the same functions that work on content; these scan it with
 * forEachKeyOfSection and convert between the file's encoding and the caller's with a
 * ContentCodec. A write loads the whole file into a Document, applies the changes and replaces the
 * file, after dropping the scope's copies. Failed reads mostly end as defaults or empty results,
 * failed writes as a FileResult.
 */
#include "storage/ini_store.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>

#include "platform/file_read.h"
#include "platform/fs_path.h"
#include "platform/text.h"
#include "storage/ini_codec.h"
#include "storage/ini_document.h"
#include "storage/ini_file_io.h"
#include "storage/ini_lines.h"
#include "storage/ini_section_read.h"

namespace kirvo {
namespace ini {
namespace {

// Calls visit(name, value) for each key of the first section named section,
// until visit returns false. Before that section only lines that may be its
// header are looked at, and the scan ends with the section.
template <class Visit>
void forEachKeyOfSection(std::string_view content, std::string_view section, Visit visit) {
    // Names are compared as they stand in content, so section must already be in the file's
    // encoding.
    LineCursor cursor(content);
    Line line;
    bool inside = false;
    while (true) {
        if (!inside) {
            const std::size_t candidate = nextHeaderCandidate(content, cursor.position());
            if (candidate == std::string_view::npos) return;
            cursor.skipTo(candidate);
        }
        // Asked before next moves the cursor on: only the very first line may carry a BOM before
        // its header.
        const bool firstLine = cursor.atStart();
        if (!cursor.next(line)) return;
        if (!inside) {
            std::string_view name;
            inside = sectionHeader(line.text, firstLine, name) && equalsNoCase(name, section);
            // Skips parse for the header just matched, which would otherwise end the scan at once.
            // After a header of another name the search goes on to the next candidate.
            continue;
        }
        const Parsed parsed = parse(line.text, false);
        // Any further header ends the scan, even one that repeats the name, so a second section of
        // the same name is never read.
        if (parsed.kind == Kind::Section) return;
        if (parsed.kind == Kind::Key && !visit(parsed.name, parsed.value)) return;
    }
}

// The number of bytes a UTF-8 lead byte announces: 0xE2 gives 3. ASCII and bytes that lead nothing
// count as 1, so cutUtf8 never steps back for them.
std::size_t sequenceLength(unsigned char lead) {
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

}  // namespace

bool lookup(std::string_view content, std::string_view section, std::string_view key, std::string& value,
            unsigned legacyCodePage) {
    ContentCodec codec(content, legacyCodePage);
    // The key is converted once to the file's encoding, so only the value that matches has to be
    // decoded.
    const std::string fileKey = codec.toFile(key);
    bool found = false;
    forEachKeyOfSection(content, codec.toFile(section), [&](std::string_view name, std::string_view raw) {
        if (!equalsNoCase(name, fileKey)) return true;
        value = codec.fromFile(raw);
        found = true;
        // Stops at the first match: of repeated keys the first wins. Without a match value is left
        // as it was.
        return false;
    });
    return found;
}

std::unordered_map<std::string, std::string> sectionValues(std::string_view content, std::string_view section,
                                                           unsigned legacyCodePage) {
    ContentCodec codec(content, legacyCodePage);
    std::unordered_map<std::string, std::string> values;
    forEachKeyOfSection(content, codec.toFile(section), [&](std::string_view name, std::string_view raw) {
        // emplace keeps the entry already there, so a repeated key, in whatever case, yields its
        // first value.
        values.emplace(toLowerAscii(codec.fromFile(name)), codec.fromFile(raw));
        return true;
    });
    return values;
}

void forEachEntry(std::string_view content, std::string_view section, const EntryTaker& take,
                  unsigned legacyCodePage) {
    ContentCodec codec(content, legacyCodePage);
    forEachKeyOfSection(content, codec.toFile(section), [&](std::string_view name, std::string_view raw) {
        std::string lowered = codec.fromFile(name);
        for (char& c : lowered) c = toLowerAscii(c);
        // Repeated keys are all passed on, in file order; which one counts is for the taker to
        // decide.
        take(std::move(lowered), codec.fromFile(raw));
        return true;
    });
}

namespace {

// A numbered list's raw values in the file's encoding: how many the count
// key asks for (held to 0..limit), and the first key word + n of each n.
struct NumberedRaw {
    std::int32_t size = 0;
    // Views into the scanned content, which must outlive the list.
    std::vector<std::optional<std::string_view>> items;  // n - 1
    std::string_view item(std::int32_t n, bool& present) const {
        // n starts at 1; 0 would wrap to a huge index and read as absent. present tells an item
        // with an empty value from a missing one.
        const auto index = static_cast<std::size_t>(n - 1);
        present = index < items.size() && items[index];
        return present ? *items[index] : std::string_view();
    }
};

NumberedRaw scanNumbered(std::string_view content, std::string_view section, std::string_view countKey,
                         std::string_view word, std::int32_t limit, ContentCodec& codec) {
    NumberedRaw list;
    std::optional<std::string_view> count;
    // The names asked for are ASCII: a name that is not cannot match them in
    // any code page, so names are compared as the file has them.
    forEachKeyOfSection(content, codec.toFile(section), [&](std::string_view name, std::string_view raw) {
        if (equalsNoCase(name, countKey)) {
            // The first count key wins. Later ones are skipped as well, and none is tried as an
            // item.
            if (!count) count = raw;
            return true;
        }
        const std::optional<std::int32_t> n = itemNumberOf(name, word);
        // Keys above the limit are dropped before the vector grows, so a stray large number costs
        // no memory.
        if (!n || *n > limit) return true;
        const auto index = static_cast<std::size_t>(*n - 1);
        if (index == list.items.size()) {
            list.items.emplace_back();  // the usual order: each item after the one before
        } else if (index > list.items.size()) {
            // A key ahead of its turn leaves empty slots, which later keys may still fill: items 1
            // and 4 give four slots, with 2 and 3 empty.
            list.items.resize(index + 1);
        }
        if (!list.items[index]) list.items[index] = raw;
        return true;
    });
    // Only the upper end is held here. A negative count stays negative, and the callers cope: they
    // reserve for max(size, 0), and their loops from 1 do not run.
    list.size = std::min(count ? intValue(codec.fromFile(*count), 0) : 0, limit);
    return list;
}

}  // namespace

std::vector<std::string> numberedValues(std::string_view content, std::string_view section,
                                        std::string_view countKey, std::string_view word, std::int32_t limit,
                                        unsigned legacyCodePage) {
    ContentCodec codec(content, legacyCodePage);
    const NumberedRaw list = scanNumbered(content, section, countKey, word, limit, codec);
    std::vector<std::string> values;
    values.reserve(static_cast<std::size_t>(std::max(list.size, 0)));
    // Goes by the count, not by the keys found: a count of 3 with only items 1 and 3 gives three
    // strings, the middle one empty, so position n - 1 is always item n.
    for (std::int32_t n = 1; n <= list.size; ++n) {
        bool present = false;
        const std::string_view raw = list.item(n, present);
        values.push_back(present ? codec.fromFile(raw) : std::string());
    }
    return values;
}

std::string numberedLines(std::string_view content, std::string_view section, std::string_view countKey,
                          std::string_view word, std::int32_t limit, IniValueLength length,
                          unsigned legacyCodePage) {
    ContentCodec codec(content, legacyCodePage);
    const NumberedRaw list = scanNumbered(content, section, countKey, word, limit, codec);
    std::size_t size = 0;
    // Only an estimate for the reservation: decoding may lengthen a value, and the string then
    // grows as usual.
    for (const auto& item : list.items) size += item ? item->size() + 1 : 1;
    std::string lines;
    lines.reserve(size + static_cast<std::size_t>(std::max(list.size, 0)));
    for (std::int32_t n = 1; n <= list.size; ++n) {
        bool present = false;
        std::string_view raw = list.item(n, present);
        // Only values that may need decoding or shortening pay for a temporary string; the others
        // are appended straight from the content. The size test looks at the uncut value, so one
        // with an early NUL may take the longer way, to the same result.
        if (needsDecision(raw) || (length == IniValueLength::Limited && raw.size() > kIniValueLimit)) {
            lines += readableValue(codec.fromFile(raw), length);
        } else {
            lines.append(raw.substr(0, raw.find('\0')));  // as readableValue: cut at a NUL
        }
        // A missing item still gets its line, which keeps line n matched to item n.
        lines += '\n';
    }
    return lines;
}

namespace {
// The writes made on document; the refusal of one, if any.
FileResult applyTo(Document& document, const std::vector<IniWrite>& writes) {
    // Every write is handed over, also after one that is refused; the refusal is asked for once,
    // at the end.
    for (const auto& write : writes) document.apply(write);
    return document.refusal();
}
}  // namespace

FileResult applyWrites(std::string_view content, const std::vector<IniWrite>& writes, std::string& result,
                       unsigned legacyCodePage) {
    Document document(content, legacyCodePage);
    if (FileResult applied = applyTo(document, writes); !applied) return applied;
    // Set only on success, so a refused batch leaves the caller's result as it was.
    result = document.text();
    return {};
}

std::string applyWrites(std::string_view content, const std::vector<IniWrite>& writes, unsigned legacyCodePage) {
    std::string result;
    // A refusal is not reported here: the caller gets the content back unchanged.
    if (!applyWrites(content, writes, result, legacyCodePage)) return std::string(content);
    return result;
}

// Reads an optional sign and the digits after leading blanks and ignores what follows: " -12px"
// gives -12. Without a digit there is no number, which differs from a 0 that was written. Digits
// too many for 32 bits give two answers, one wrapped around and one held at the nearest limit.
std::optional<LeadingInt> scanLeadingInt(std::string_view value) {
    std::size_t pos = value.find_first_not_of(kBlanks);
    if (pos == std::string_view::npos) return std::nullopt;
    bool negative = false;
    if (value[pos] == '+' || value[pos] == '-') {
        negative = value[pos] == '-';
        ++pos;
    }
    if (pos == value.size() || value[pos] < '0' || value[pos] > '9') return std::nullopt;
    // One more than the largest int32, 2147483648, because the negative side reaches that far.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::uint32_t wrapped = 0;  // unsigned: overflow wraps, never undefined
    std::int64_t held = 0;
    for (; pos < value.size() && value[pos] >= '0' && value[pos] <= '9'; ++pos) {
        const int digit = value[pos] - '0';
        // Keeps the low 32 bits: "4294967297" ends as 1 here, while held ends at the limit.
        wrapped = wrapped * 10u + static_cast<std::uint32_t>(digit);
        // held never exceeds kLimit, so ten times it plus a digit fits easily in 64 bits.
        held = std::min(kLimit, held * 10 + digit);
    }
    // Negated while still unsigned, which is defined for every value, the smallest int32 included.
    if (negative) wrapped = 0u - wrapped;
    // The positive side gives up the extra one, so the held results run from -2147483648 to
    // 2147483647.
    return LeadingInt{static_cast<std::int32_t>(wrapped),
                      static_cast<std::int32_t>(negative ? -held : std::min(held, kLimit - 1))};
}

// The number n when key is exactly word + n, ignoring the case of the word: "Item12" with "item"
// gives 12. "item", "item012" and "item1x" give nothing.
std::optional<std::int32_t> itemNumberOf(std::string_view key, std::string_view word) {
    if (key.size() <= word.size() || !startsWithNoCase(key, word)) return std::nullopt;
    const std::string_view digits = key.substr(word.size());
    // The largest int32 has ten digits. Longer numbers are refused before the loop, so n cannot
    // overflow its 64 bits.
    if (digits.front() == '0' || digits.size() > 10) return std::nullopt;
    std::int64_t n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(n);
}

std::int32_t parseLeadingInt(std::string_view value) {
    const auto scanned = scanLeadingInt(value);
    // Takes the wrapped answer for numbers beyond 32 bits, and 0 for text without a number.
    return scanned ? scanned->wrapped : 0;
}

// Limits the value to limit bytes, not characters, without leaving half a UTF-8 sequence at the
// end.
std::string cutUtf8(std::string_view value, std::size_t limit) {
    if (value.size() <= limit) return std::string(value);
    std::size_t cut = limit;
    // Step back to the lead byte of a sequence that the cut would split; bytes
    // that are not UTF-8 are cut where they are.
    for (std::size_t back = 1; back <= 3 && back <= cut; ++back) {
        if (isUtf8Continuation(value[cut - back])) continue;
        if (sequenceLength(static_cast<unsigned char>(value[cut - back])) > back) cut -= back;
        break;
    }
    return std::string(value.substr(0, cut));
}

std::string readableValue(std::string_view raw, IniValueLength length) {
    // The NUL comes first, then the limit, so bytes behind a NUL never count towards the length.
    // Without a NUL, find gives npos and substr keeps everything.
    const std::string_view toNul = raw.substr(0, raw.find('\0'));
    return length == IniValueLength::Whole ? std::string(toNul) : cutUtf8(toNul, kIniValueLimit);
}

std::int32_t intValue(std::string_view raw, std::int32_t defaultValue) {
    const std::string value = readableValue(raw);
    // Empty means the default, but text without a number means 0. The test comes after the cut at
    // a NUL, so a value that begins with one is empty too.
    return value.empty() ? defaultValue : parseLeadingInt(value);
}

namespace {

// A file that cannot be read looks like an empty one to the callers.
FileBytes bytesOf(const std::string& file) {
    FileBytes bytes;
    try {
        if (!readFile(platform::toFsPath(file), bytes)) return {};
    } catch (...) {
        return {};
    }
    return bytes;
}

}  // namespace

// The copies of a read scope: file, then lower-cased section; nullopt for a
// section that the file does not have (or a file that cannot be read).
using ScopeCopies = std::unordered_map<std::string, std::unordered_map<std::string, std::optional<SectionText>>>;
// Null while no read scope lives on this thread. The outermost IniReadScope owns the map, and as
// each thread has its own pointer, no lock is needed.
thread_local ScopeCopies* scopeCopies = nullptr;

// The text of the section in the file that lookup, applied to it, answers as
// applied to the whole file; nullopt when the file has no such section. A
// legacy file whose section or name is not ASCII is looked at whole: whether
// it is legacy is a question about all of its bytes.
std::optional<SectionText> readSection(const std::string& file, std::string_view section) {
    std::optional<SectionText> text;
    try {
        if (!readSectionText(platform::toFsPath(file), section, text)) return std::nullopt;
        // Asked even when no section was found: a name that is not ASCII may be spelled with other
        // bytes in a legacy file, and only the whole file can settle that.
        if (needsDecision(section) || (text && needsDecision(text->view()))) {
            const FileBytes bytes = bytesOf(file);
            // SectionText owns its buffer, so the file's bytes are copied into one before bytes
            // goes away.
            auto copy = std::make_unique_for_overwrite<char[]>(bytes.view().size());
            if (!bytes.view().empty()) std::memcpy(copy.get(), bytes.view().data(), bytes.view().size());
            // From here text holds the whole file, perhaps without the section in it; the scan
            // that follows then simply finds nothing.
            text = SectionText(std::move(copy), bytes.view().size());
        }
    } catch (...) {
        return std::nullopt;  // unreadable: every key reads as its default
    }
    return text;
}

// The section's text, from the scope's copy when a scope lives.
template <class Use>
auto withSection(const std::string& file, std::string_view section, Use use) {
    // Without a scope the text dies when this function returns, so use must not return a view into
    // it.
    if (scopeCopies == nullptr) {
        const std::optional<SectionText> text = readSection(file, section);
        return use(text ? text->view() : std::string_view());
    }
    // Keyed by the file name as spelled: two spellings of one file get separate copies.
    auto& sections = (*scopeCopies)[file];
    const std::string name = toLowerAscii(section);
    auto found = sections.find(name);
    // A section that was not found is remembered as well, as nullopt, so asking again does not
    // search the file again.
    if (found == sections.end()) found = sections.emplace(name, readSection(file, section)).first;
    return use(found->second ? found->second->view() : std::string_view());
}

std::string contentOf(const std::string& file) { return std::string(bytesOf(file).view()); }

std::unordered_map<std::string, std::string> sectionValuesOfFile(const std::string& file, std::string_view section) {
    return withSection(file, section, [&](std::string_view text) { return sectionValues(text, section); });
}

// take runs while the section's text is being walked, so it must not write an INI file: within a
// read scope that would clear the very copy in use.
void forEachEntryOfFile(const std::string& file, std::string_view section, const EntryTaker& take) {
    withSection(file, section, [&](std::string_view text) { forEachEntry(text, section, take); });
}

std::string numberedLinesOfFile(const std::string& file, std::string_view section, std::string_view countKey,
                                std::string_view word, std::int32_t limit, IniValueLength length) {
    return withSection(file, section, [&](std::string_view text) {
        return numberedLines(text, section, countKey, word, limit, length);
    });
}

std::vector<std::string> numberedValuesOfFile(const std::string& file, std::string_view section,
                                              std::string_view countKey, std::string_view word, std::int32_t limit) {
    return withSection(file, section,
                       [&](std::string_view text) { return numberedValues(text, section, countKey, word, limit); });
}

}  // namespace ini

std::string ReadIniString(std::string_view section, std::string_view key, std::string_view defaultValue,
                          const std::string& file, IniValueLength length) {
    try {
        // A missing file or section arrives as empty text, where the key is not found and the
        // default is returned.
        return ini::withSection(file, section, [&](std::string_view text) {
            return ReadIniStringOfContent(section, key, defaultValue, text, length);
        });
    } catch (...) {
        return {};
    }
}

std::string ReadIniStringOfContent(std::string_view section, std::string_view key, std::string_view defaultValue,
                                   std::string_view content, IniValueLength length) {
    try {
        std::string value;
        const bool found = ini::lookup(content, section, key, value);
        // The default goes through the same cut as a stored value.
        return ini::readableValue(found ? std::string_view(value) : defaultValue, length);
    } catch (...) {
        return {};
    }
}

std::int32_t ReadIniInt(std::string_view section, std::string_view key, std::int32_t defaultValue,
                        const std::string& file) {
    try {
        // A string of its own, decoded inside the call, because the section's text may be gone
        // once withSection returns.
        std::string value;
        const bool found = ini::withSection(
            file, section, [&](std::string_view text) { return ini::lookup(text, section, key, value); });
        return found ? ini::intValue(value, defaultValue) : defaultValue;
    } catch (...) {
        return defaultValue;
    }
}

FileResult IniFileReadable(const std::string& file) {
    namespace fs = std::filesystem;
    try {
        const fs::path path = platform::toFsPath(file);
        std::error_code error;
        // symlink_status does not follow a link, so this catches only a name that is not there at
        // all. A link whose target is missing goes on to open and is handled there. Both count as
        // readable.
        if (fs::symlink_status(path, error).type() == fs::file_type::not_found) return {};
        platform::RegularFileReader in;
        if (FileResult opened = in.open(path); !opened) {
            // A link to nowhere reads as a missing file, as the store reads it.
            return opened.error() == std::errc::no_such_file_or_directory ? FileResult() : opened;
        }
        // Looked through a piece at a time: a file of many MB is never held whole.
        const auto piece = std::make_unique_for_overwrite<char[]>(ini::kSectionReadChunk);
        for (;;) {
            const std::size_t got = in.read(piece.get(), ini::kSectionReadChunk);
            // Tested before the short read ends the loop, so the last piece is searched too. Only
            // the got bytes are looked at, since the rest of the buffer is uninitialized.
            if (std::memchr(piece.get(), '\0', got) != nullptr) return make_error_code(FileFailure::NotText);
            // A short read is either the end of the file or an error; failure() supplies the
            // result.
            if (got < ini::kSectionReadChunk) return in.failure();
        }
    } catch (const std::bad_alloc&) {
        return FileResult::ofErrno(ENOMEM);
    }
}

FileResult WriteIniString(std::string_view section, std::string_view key, std::string_view value,
                           const std::string& file) {
    return WriteIniStrings({IniWrite{std::string(section), std::string(key), std::string(value)}}, file);
}

// Scopes may nest: an inner one finds the map already there, shares it and leaves its removal to
// the outermost. A scope must end on the thread that began it, and the outermost last.
IniReadScope::IniReadScope() : outermost_(ini::scopeCopies == nullptr) {
    if (outermost_) ini::scopeCopies = new ini::ScopeCopies;
}

IniReadScope::~IniReadScope() {
    if (!outermost_) return;
    delete ini::scopeCopies;
    ini::scopeCopies = nullptr;
}

std::optional<std::string_view> ScopedSectionText(const std::string& file, std::string_view section) {
    // Without a scope nothing would keep the text alive behind the returned view. With one, the
    // view lasts until the outermost scope ends or this thread writes an INI file; a section that
    // is missing gives an empty view, not nullopt.
    if (ini::scopeCopies == nullptr) return std::nullopt;
    return ini::withSection(file, section, [](std::string_view text) { return text; });
}

namespace {
// Any write drops every copy a read scope holds: one file may go by several
// names.
void dropReadCopies() {
    // Empties the map but keeps it, so the scope lives on and later reads fetch the new bytes.
    if (ini::scopeCopies != nullptr) ini::scopeCopies->clear();
}

// A write's work, with what it throws told as the reason.
template <class Work>
FileResult guardedWrite(Work work) {
    try {
        return work();
    } catch (const std::bad_alloc&) {
        return FileResult::ofErrno(ENOMEM);
    } catch (const std::system_error& error) {
        // Filesystem errors derive from system_error, so they keep their own code; whatever is
        // left becomes EIO.
        return error.code();
    } catch (...) {
        return FileResult::ofErrno(EIO);
    }
}

// The file a rewrite of file replaces, and its bytes when it exists.
FileResult targetAndBytes(const std::string& file, ini::WriteTarget& target, ini::FileBytes& bytes) {
    if (FileResult writable = ini::writeTargetOf(platform::toFsPath(file), target); !writable) return writable;
    // For a file that does not exist yet bytes stays empty, and the document starts from nothing.
    if (target.exists) return ini::readFile(target.path, bytes);
    return {};
}
}  // namespace

FileResult WriteIniStrings(const std::vector<IniWrite>& writes, const std::string& file) {
    // Done before anything can fail, so a write that breaks off midway leaves no outdated copy
    // behind.
    dropReadCopies();
    return guardedWrite([&]() -> FileResult {
        if (writes.empty()) return {};
        ini::WriteTarget target;
        ini::FileBytes bytes;
        if (FileResult loaded = targetAndBytes(file, target, bytes); !loaded) return loaded;
        // A view into bytes, still needed for the comparison with the result below.
        const std::string_view content = bytes.view();
        ini::Document document(content, ini::kAnsiCodePage);
        if (FileResult applied = ini::applyTo(document, writes); !applied) return applied;
        // A file that exists and sees no edit is left alone. A missing one goes on, so it is
        // created even when the writes changed nothing.
        if (target.exists && !document.edited()) return {};
        const std::string result = document.text();
        // Edits can cancel out, for example a value changed and then set back; equal bytes are not
        // written again.
        if (target.exists && result == content) return {};
        return ini::replaceTarget(target, result, ini::Durability::Durable);
    });
}

// Works out what WriteIniStrings would write, without touching the file, so the read copies stay.
// After a refusal rewrite is left as it was.
FileResult PrepareIniWrites(const std::vector<IniWrite>& writes, const std::string& file, IniRewrite& rewrite) {
    return guardedWrite([&]() -> FileResult {
        ini::WriteTarget target;
        ini::FileBytes bytes;
        if (FileResult loaded = targetAndBytes(file, target, bytes); !loaded) return loaded;
        ini::Document document(bytes.view(), ini::kAnsiCodePage);
        if (FileResult applied = ini::applyTo(document, writes); !applied) return applied;
        rewrite.file = file;
        rewrite.changes = !target.exists || document.edited();
        // Here before and after keep whatever they held, so callers must look at changes first.
        if (!rewrite.changes) return {};
        // nullopt tells a file that did not exist from one that was empty.
        rewrite.before = target.exists ? std::optional<std::string>(bytes.view()) : std::nullopt;
        rewrite.after = document.text();
        return {};
    });
}

// Writes content as given, without reading or parsing what the file holds now.
FileResult ReplaceIniContent(const std::string& file, std::string_view content) {
    dropReadCopies();
    return guardedWrite([&]() -> FileResult {
        ini::WriteTarget target;
        if (FileResult writable = ini::writeTargetOf(platform::toFsPath(file), target); !writable) return writable;
        return ini::replaceTarget(target, content, ini::Durability::Durable);
    });
}

}  // namespace kirvo
