#include "pipeline/macros.h"

#include <algorithm>
#include <array>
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
            holdsSign_[i] = value.find('$') != std::string::npos;
            wordOnly_[i] = std::all_of(value.begin(), value.end(), isWordCharacter);
            const std::string_view name = replacements[i].first;  // written in lower case
            if (name.size() < 3 || name.size() > kLongest) continue;
            Key key{};
            std::memcpy(key.bytes, name.data(), name.size());
            byLengthAndLetter_[name.size()][bucketOf(name[1])].push_back({key, i});
        }
    }

    // The index of the name that piece ("$...$") is, if it is one.
    std::optional<std::size_t> at(std::string_view piece) const {
        const std::size_t size = piece.size();
        if (size < 3 || size > kLongest) return std::nullopt;
        Key lower{};
        lower.bytes[0] = lower.bytes[size - 1] = '$';
        for (std::size_t i = 1; i + 1 < size; ++i) {
            const char c = piece[i];
            if (c >= 'A' && c <= 'Z') lower.bytes[i] = static_cast<char>(c - 'A' + 'a');
            else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) lower.bytes[i] = c;
            else return std::nullopt;
        }
        for (const Entry& entry : byLengthAndLetter_[size][bucketOf(lower.bytes[1])]) {
            if (entry.key == lower) return entry.index;
        }
        return std::nullopt;
    }

    // Which of the names from index first on occur in text.
    std::vector<char> in(std::string_view text, std::size_t first) const {
        std::vector<char> present(replacements_.size(), 0);
        forEachPiece(text, [&](std::size_t sign, std::size_t close) {
            const auto index = at(text.substr(sign, close - sign + 1));
            if (index && *index >= first) present[*index] = 1;
            return true;
        });
        return present;
    }

    // What the one-pass rule asks of a value, found once per expansion.
    bool holdsSign(std::size_t index) const { return holdsSign_[index] != 0; }
    bool wordOnly(std::size_t index) const { return wordOnly_[index] != 0; }

    static bool isWordCharacter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

    // visit(sign, close) for the positions of each two successive "$" signs,
    // until it returns false; false then.
    template <class Visit>
    static bool forEachPiece(std::string_view text, Visit visit) {
        for (auto sign = nextSign(text, 0); sign != std::string_view::npos;) {
            const auto close = nextSign(text, sign + 1);
            if (close == std::string_view::npos) break;
            if (!visit(sign, close)) return false;
            sign = close;
        }
        return true;
    }

private:
    static constexpr std::size_t kLongest = 16;  // "$mydocument$" and the like are shorter

    // A name in lower case, padded with zeros: compared as two words.
    struct Key {
        char bytes[kLongest];
        bool operator==(const Key& other) const {
            std::uint64_t a[2], b[2];
            std::memcpy(a, bytes, sizeof a);
            std::memcpy(b, other.bytes, sizeof b);
            return a[0] == b[0] && a[1] == b[1];
        }
    };
    struct Entry {
        Key key;
        std::size_t index;
    };

    // The next "$" at or after from. Signs sit close together in a line of
    // macros: a short look before memchr spares a call for each.
    static std::size_t nextSign(std::string_view text, std::size_t from) {
        const std::size_t near = std::min(text.size(), from + 16);
        for (std::size_t i = from; i < near; ++i) {
            if (text[i] == '$') return i;
        }
        return near < text.size() ? text.find('$', near) : std::string_view::npos;
    }
    static constexpr std::size_t kBuckets = 27;  // the letters, and one for digits
    static std::size_t bucketOf(char lower) { return (lower >= 'a' && lower <= 'z') ? lower - 'a' : 26; }

    const Replacements& replacements_;
    std::vector<char> holdsSign_;
    std::vector<char> wordOnly_;
    // Indices of the names by their length and the letter after their "$".
    std::array<std::array<std::vector<Entry>, kBuckets>, kLongest + 1> byLengthAndLetter_;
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

// Every name of the line replaced in one pass, appended to result. That is
// what the ordered passes give unless two names share a "$" (the earlier in
// the order wins it), a value holds a "$", or a value of letters and digits
// sits between letters, digits or "$" signs that it could join into a name;
// then false, and result is as it was.
bool applyInOnePass(std::string_view line, const Replacements& replacements, const MacroNames& names,
                    std::string& result) {
    const auto joinable = [&](std::size_t at) {
        return at < line.size() && (line[at] == '$' || MacroNames::isWordCharacter(line[at]));
    };
    const std::size_t mark = result.size();
    std::size_t copied = 0;
    std::size_t previousNameEnd = std::string_view::npos;
    const bool simple = MacroNames::forEachPiece(line, [&](std::size_t sign, std::size_t close) {
        const auto index = names.at(line.substr(sign, close - sign + 1));
        if (!index) return true;
        const std::string& value = replacements[*index].second;
        if (previousNameEnd == sign || names.holdsSign(*index)) return false;
        if (names.wordOnly(*index) && sign > 0 && joinable(sign - 1) && joinable(close + 1)) return false;
        result.append(line.substr(copied, sign - copied));
        result.append(value);
        copied = close + 1;
        previousNameEnd = close;
        return true;
    });
    if (!simple) {
        result.resize(mark);
        return false;
    }
    result.append(line.substr(copied));
    return true;
}

// The text with its macros replaced as ordered passes over the whole text
// would replace them, done line by line: a name never holds a line break and
// the text's line breaks are never replaced, so no name is ever made of text
// from two lines. Most lines take one pass; a long script is read about once.
std::string applyInOrder(std::string_view text, const Replacements& replacements, const MacroNames& names) {
    std::string result;
    result.reserve(text.size() + text.size() / 4);  // values are mostly longer than names
    for (std::size_t start = 0; start < text.size();) {
        const auto end = text.find('\n', start);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end + 1;
        const std::string_view line = text.substr(start, stop - start);
        if (!applyInOnePass(line, replacements, names, result)) {
            result.append(applyInPasses(std::string(line), replacements, names));
        }
        start = stop;
    }
    return result;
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
