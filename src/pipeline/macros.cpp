#include "pipeline/macros.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/text.h"

namespace kirvo {

namespace {

using Replacement = std::pair<std::string_view, std::string>;
using Replacements = std::vector<Replacement>;

// Every macro name is "$" + a word of letters and digits + "$", so the names
// that occur in a text are among the pieces between its successive "$" signs.
class MacroNames {
public:
    explicit MacroNames(const Replacements& replacements)
        : replacements_(replacements), holdsSign_(replacements.size()), wordOnly_(replacements.size()) {
        for (std::size_t i = 0; i < replacements.size(); ++i) {
            const std::string& value = replacements[i].second;
            longestValue_ = std::max(longestValue_, value.size());
            holdsSign_[i] = value.find('$') != std::string::npos;
            wordOnly_[i] = std::all_of(value.begin(), value.end(), isWordCharacter);
            const std::string_view name = replacements[i].first;  // written in lower case
            if (name.size() < 3 || name.size() > kLongest) continue;
            Key key{};
            std::memcpy(key.bytes, name.data(), name.size());
            std::size_t slot = key.slot();
            while (table_[slot].index != 0) {
                if (table_[slot].key == key) break;  // a name listed twice: the first one counts
                slot = (slot + 1) % kSlots;
            }
            if (table_[slot].index == 0) table_[slot] = {key, i + 1};
        }
    }

    // visit(sign, close, index) for each piece between two successive "$"
    // signs that is the name of the macro index, until it returns false;
    // false then. The first readable bytes of text's data may be read (at
    // least its size): a piece is taken in as two words where those reach.
    template <class Visit>
    bool forEachName(std::string_view text, std::size_t readable, Visit visit) const {
        const char* const data = text.data();
        const std::size_t size = text.size();
        std::size_t sign = text.find('$');
        while (sign != std::string_view::npos) {
            Key lower{};
            // The closing sign's offset from sign; 0: none within kLongest bytes.
            const std::size_t close = std::endian::native == std::endian::little && sign + kLongest <= readable
                                          ? pieceInWords(data + sign, lower)
                                          : pieceByBytes(text.substr(sign), lower);
            if (close == 0) {  // too long for a name; the next piece starts at its close
                sign = text.find('$', sign + kLongest);
                continue;
            }
            if (sign + close >= size) return true;  // read beyond the text: no closing sign in it
            if (close >= 2) {
                if (const auto index = find(lower); index && !visit(sign, sign + close, *index)) return false;
            }
            sign += close;
        }
        return true;
    }

    // Which of the names from index first on occur in text.
    std::vector<char> in(std::string_view text, std::size_t first) const {
        std::vector<char> present(replacements_.size(), 0);
        forEachName(text, text.size(), [&](std::size_t, std::size_t, std::size_t index) {
            if (index >= first) present[index] = 1;
            return true;
        });
        return present;
    }

    // What the one-pass rule asks of a value, found once per expansion.
    bool holdsSign(std::size_t index) const { return holdsSign_[index] != 0; }
    bool wordOnly(std::size_t index) const { return wordOnly_[index] != 0; }
    std::size_t longestValue() const { return longestValue_; }

    static bool isWordCharacter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

private:
    static constexpr std::size_t kLongest = 16;  // "$mydocument$" and the like are shorter
    static constexpr std::size_t kSlots = 128;   // a few times the number of macros

    // A name in lower case, padded with zeros: compared and hashed as two words.
    struct Key {
        char bytes[kLongest];
        std::array<std::uint64_t, 2> words() const {
            std::array<std::uint64_t, 2> w;
            std::memcpy(w.data(), bytes, sizeof bytes);
            return w;
        }
        bool operator==(const Key& other) const { return words() == other.words(); }
        std::size_t slot() const {
            const auto [low, high] = words();
            return static_cast<std::size_t>((low * 0x9E3779B97F4A7C15u ^ high * 0xC2B2AE3D27D4EB4Fu) >> 57);
        }
    };
    struct Slot {
        Key key;
        std::size_t index = 0;  // the macro's index + 1; 0: a free slot
    };

    // The piece that starts with the "$" at piece[0], read as two words: the
    // offset of its closing "$" when the piece is at most kLongest bytes long,
    // else 0; lower receives the piece with A to Z in lower case, zero-padded.
    // Other bytes stay as they are, so a piece of anything but letters and
    // digits matches no name. (Little-endian: the first byte is the lowest.)
    static std::size_t pieceInWords(const char* piece, Key& lower) {
        std::uint64_t words[2];
        std::memcpy(words, piece, sizeof words);
        // The opening sign left out, so that no borrow from it marks the byte after.
        const std::uint64_t firstSigns = signBytes(words[0] & ~std::uint64_t{0xFF});
        std::size_t close = 0;
        if (firstSigns != 0) {
            close = static_cast<std::size_t>(std::countr_zero(firstSigns)) / 8;
        } else if (const std::uint64_t secondSigns = signBytes(words[1]); secondSigns != 0) {
            close = 8 + static_cast<std::size_t>(std::countr_zero(secondSigns)) / 8;
        } else {
            return 0;
        }
        const std::size_t length = close + 1;
        const auto firstBytes = [](std::size_t n) { return n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1; };
        words[0] &= firstBytes(length);
        words[1] = length > 8 ? words[1] & firstBytes(length - 8) : 0;
        words[0] = lowerAsciiLetters(words[0]);
        words[1] = lowerAsciiLetters(words[1]);
        std::memcpy(lower.bytes, words, sizeof words);
        return close;
    }

    // The same a byte at a time, for a piece near the end of what may be read.
    static std::size_t pieceByBytes(std::string_view piece, Key& lower) {
        lower.bytes[0] = '$';
        for (std::size_t at = 1; at < piece.size() && at < kLongest; ++at) {
            const char c = piece[at];
            lower.bytes[at] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
            if (c == '$') return at;
        }
        return 0;
    }

    static constexpr std::uint64_t kOnes = 0x0101010101010101u;
    static constexpr std::uint64_t kHighBits = 0x8080808080808080u;

    // The high bit of each "$" byte of word, and perhaps of bytes after the
    // first one (a borrow); the lowest bit set is always the first "$".
    static std::uint64_t signBytes(std::uint64_t word) {
        const std::uint64_t zeroWhereSign = word ^ (kOnes * '$');
        return (zeroWhereSign - kOnes) & ~zeroWhereSign & kHighBits;
    }

    // Each byte from A to Z in lower case, every other byte as it is.
    static std::uint64_t lowerAsciiLetters(std::uint64_t word) {
        const std::uint64_t low = word & ~kHighBits;
        const std::uint64_t fromA = low + kOnes * (0x80 - 'A');
        const std::uint64_t pastZ = low + kOnes * (0x80 - 'Z' - 1);
        const std::uint64_t upper = fromA & ~pastZ & ~word & kHighBits;
        return word | (upper >> 2);
    }

    std::optional<std::size_t> find(const Key& key) const {
        for (std::size_t slot = key.slot();; slot = (slot + 1) % kSlots) {
            const Slot& entry = table_[slot];
            if (entry.index == 0) return std::nullopt;
            if (entry.key == key) return entry.index - 1;
        }
    }

    const Replacements& replacements_;
    std::vector<char> holdsSign_;
    std::vector<char> wordOnly_;
    std::size_t longestValue_ = 0;
    // Open addressing: the names of the list by their hash.
    std::array<Slot, kSlots> table_{};
};

bool isWordOnly(std::string_view value) {
    return std::all_of(value.begin(), value.end(), MacroNames::isWordCharacter);
}

// A replacement can bring in a later name only through its value: one that
// holds a "$", or one made only of letters and digits (empty included), which
// can join the text on both sides into a name.
bool valueCanFormNames(std::string_view value) { return isWordOnly(value) || value.find('$') != std::string_view::npos; }

// The ordered passes over one line: each name that occurs, in the order of
// the list, replaced everywhere; a value may hold the name of a later macro
// and is then changed by that later replacement.
std::string applyInPasses(std::string line, const Replacements& replacements, const MacroNames& names) {
    std::vector<char> present = names.in(line, 0);
    for (std::size_t i = 0; i < replacements.size(); ++i) {
        if (!present[i]) continue;
        const auto& [name, value] = replacements[i];
        line = replaceAllNoCase(line, name, value);
        if (valueCanFormNames(value)) present = names.in(line, i + 1);
    }
    return line;
}

// The expanded text, written at the end of a buffer that grows by doubling:
// a line of macros adds a dozen short pieces, and each is one copy.
class Output {
public:
    explicit Output(std::size_t expected) : bytes_(std::max<std::size_t>(expected, 64), '\0') {}

    // Room for n more bytes, for the puts that follow.
    void reserve(std::size_t n) {
        if (bytes_.size() - used_ < n) bytes_.resize(std::max(bytes_.size() * 2, used_ + n));
    }
    void put(std::string_view piece) {
        char* const to = bytes_.data() + used_;
        const char* const from = piece.data();
        const std::size_t n = piece.size();
        // Most pieces are a few bytes: two overlapping word copies each,
        // instead of a call.
        if (n >= 8 && n <= 16) {
            std::memcpy(to, from, 8);
            std::memcpy(to + n - 8, from + n - 8, 8);
        } else if (n >= 4 && n < 8) {
            std::memcpy(to, from, 4);
            std::memcpy(to + n - 4, from + n - 4, 4);
        } else if (n > 16) {
            std::memcpy(to, from, n);
        } else {
            for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
        }
        used_ += n;
    }
    void append(std::string_view piece) {
        reserve(piece.size());
        put(piece);
    }
    std::size_t size() const { return used_; }
    void cutTo(std::size_t size) { used_ = size; }
    std::string take() {
        bytes_.resize(used_);
        return std::move(bytes_);
    }

private:
    std::string bytes_;
    std::size_t used_ = 0;
};

// Every name of the line replaced in one pass, appended to out. That is what
// the ordered passes give unless two names share a "$" (the earlier in the
// order wins it), a value holds a "$", or a value of letters and digits sits
// between letters, digits or "$" signs that it could join into a name; then
// false, and out is as it was. The first readable bytes from the line's start
// may be read (the rest of the text).
bool applyInOnePass(std::string_view line, std::size_t readable, const Replacements& replacements,
                    const MacroNames& names, Output& out) {
    const auto joinable = [&](std::size_t at) {
        return at < line.size() && (line[at] == '$' || MacroNames::isWordCharacter(line[at]));
    };
    // Names are three bytes at least and share no "$": enough room for all.
    out.reserve(line.size() + (line.size() / 3 + 1) * names.longestValue());
    const std::size_t mark = out.size();
    std::size_t copied = 0;
    std::size_t previousNameEnd = std::string_view::npos;
    const bool simple = names.forEachName(line, readable, [&](std::size_t sign, std::size_t close, std::size_t index) {
        if (previousNameEnd == sign || names.holdsSign(index)) return false;
        if (names.wordOnly(index) && sign > 0 && joinable(sign - 1) && joinable(close + 1)) return false;
        out.put(line.substr(copied, sign - copied));
        out.put(replacements[index].second);
        copied = close + 1;
        previousNameEnd = close;
        return true;
    });
    if (!simple) {
        out.cutTo(mark);
        return false;
    }
    out.put(line.substr(copied));
    return true;
}

// The text with its macros replaced as ordered passes over the whole text
// would replace them, done line by line: a name never holds a line break and
// the text's line breaks are never replaced, so no name is ever made of text
// from two lines. Most lines take one pass; a long script is read about once.
std::string applyInOrder(std::string_view text, const Replacements& replacements, const MacroNames& names) {
    Output out(text.size() + text.size() / 4);  // values are mostly longer than names
    for (std::size_t start = 0; start < text.size();) {
        const auto end = text.find('\n', start);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end + 1;
        const std::string_view line = text.substr(start, stop - start);
        if (!applyInOnePass(line, text.size() - start, replacements, names, out)) {
            out.append(applyInPasses(std::string(line), replacements, names));
        }
        start = stop;
    }
    return out.take();
}

std::string applyInOrder(std::string_view text, const Replacements& replacements) {
    return applyInOrder(text, replacements, MacroNames(replacements));
}

std::string shortForm(const MacroEnvironment& environment, const std::string& path) {
    return environment.shortPath ? environment.shortPath(path) : path;
}

// The drive of a path: its first two characters on Windows, nothing on POSIX.
std::string driveOf(std::string_view path, PathStyle style) {
    return style == PathStyle::Windows ? std::string(path.substr(0, 2)) : std::string();
}

struct PathParts {
    std::string drive;
    std::string root;
    std::string folder;  // without a trailing separator, except a root
    std::string name;
    std::string extension;  // without the dot
    std::string nameWithoutExtension;
};

PathParts partsOf(const std::string& path, bool shortFolders, bool shortNames,
                  const MacroEnvironment& environment) {
    const PathStyle style = environment.style;
    PathParts parts;
    parts.drive = driveOf(path, style);
    parts.root = style == PathStyle::Windows ? AddBackslash(parts.drive, style) : std::string(1, separatorOf(style));
    // One short-path lookup serves both parts when both want the short form.
    const std::string shortened = (shortFolders || shortNames) ? shortForm(environment, path) : path;
    parts.folder = RemoveFileSpec(shortFolders ? shortened : path, style);
    parts.name = FileName(shortNames ? shortened : path, style);
    parts.extension = FileExtension(parts.name, style);
    parts.nameWithoutExtension = replaceAllNoCase(parts.name, "." + parts.extension, "");
    return parts;
}

// The target-independent macros, in their order.
Replacements systemReplacements(const MacroEnvironment& environment) {
    const PathStyle style = environment.style;
    const std::string& home = environment.programFolder;
    const std::string homeShort = shortForm(environment, home);
    const std::string windows = AddBackslash(environment.windowsFolder, style);
    const std::string homeDrive = driveOf(home, style);
    const std::string homeRoot = style == PathStyle::Windows ? home.substr(0, 3) : std::string(1, separatorOf(style));
    const std::string homePath2 = RemoveFileSpec(homeShort, style);
    return {
        {"$systemroot$", windows},
        {"$windir$", windows},
        {"$desktop$", AddBackslash(shortForm(environment, environment.desktopFolder), style)},
        {"$mydocument$", AddBackslash(shortForm(environment, environment.documentsFolder), style)},
        {"$homedrive$", homeDrive},
        {"$hd$", homeDrive},
        {"$homeroot$", homeRoot},
        {"$hr$", homeRoot},
        {"$homepath$", homeShort},
        {"$hp$", homeShort},
        {"$homepath2$", homePath2},
        {"$hp2$", homePath2},
    };
}

}  // namespace

std::string ExpandSystemMacros(std::string_view text, const MacroEnvironment& environment) {
    if (text.find('$') == std::string_view::npos) return std::string(text);
    return applyInOrder(text, systemReplacements(environment));
}

struct SystemMacroExpansion::Prepared {
    explicit Prepared(const MacroEnvironment& environment)
        : replacements(systemReplacements(environment)), names(replacements) {}
    Replacements replacements;
    MacroNames names;  // refers to replacements
};

SystemMacroExpansion::SystemMacroExpansion(const MacroEnvironment& environment)
    : prepared_(std::make_unique<Prepared>(environment)) {}

SystemMacroExpansion::~SystemMacroExpansion() = default;

std::string SystemMacroExpansion::operator()(std::string_view text) const {
    if (text.find('$') == std::string_view::npos) return std::string(text);
    return applyInOrder(text, prepared_->replacements, prepared_->names);
}

std::string ExpandMacros(std::string_view text, MacroOptions options, const std::string& consolePath,
                         const std::string& targetFile, const MacroEnvironment& environment) {
    if (text.find('$') == std::string_view::npos) return std::string(text);
    const PathStyle style = environment.style;
    const PathParts prog =
        partsOf(ExpandSystemMacros(consolePath, environment), options.shortFolders, options.shortNames,
                environment);
    const PathParts file =
        partsOf(ExpandSystemMacros(targetFile, environment), options.shortFolders, options.shortNames,
                environment);
    const std::string progPath = AddBackslash(prog.folder, style);
    const std::string progPath2 = RemoveBackslash(prog.folder, style);
    const std::string filePath = AddBackslash(file.folder, style);
    const std::string filePath2 = RemoveBackslash(file.folder, style);
    const std::string dotExtension = "." + file.extension;
    // The system macros first, then these: one ordered list, one scan.
    Replacements replacements = systemReplacements(environment);
    replacements.insert(replacements.end(), {
        {"$progroot$", prog.root},
        {"$pr$", prog.drive + separatorOf(style)},
        {"$progdrive$", prog.drive},
        {"$pd$", prog.drive},
        {"$progpath$", progPath},
        {"$pp$", progPath},
        {"$progpath2$", progPath2},
        {"$pp2$", progPath2},
        {"$progname$", prog.name},
        {"$pn$", prog.name},
        {"$fileroot$", file.root},
        {"$fr$", file.root},
        {"$filedrive$", file.drive},
        {"$fd$", file.drive},
        {"$filepath$", filePath},
        {"$fp$", filePath},
        {"$filepath2$", filePath2},
        {"$fp2$", filePath2},
        {"$filename$", file.name},
        {"$fn$", file.name},
        {"$filename2$", file.nameWithoutExtension},
        {"$fn2$", file.nameWithoutExtension},
        {"$extension2$", file.extension},
        {"$ext2$", file.extension},
        {"$extension$", dotExtension},
        {"$ext$", dotExtension},
    });
    return applyInOrder(text, replacements);
}

}  // namespace kirvo
