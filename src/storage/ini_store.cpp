#include "storage/ini_store.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "platform/fs_path.h"
#include "storage/text.h"

namespace kirvo {
namespace ini {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kBlanks = " \t";
#ifdef _WIN32
constexpr std::string_view kPlatformLineBreak = "\r\n";
#else
constexpr std::string_view kPlatformLineBreak = "\n";
#endif

std::string_view trimView(std::string_view text) {
    const auto begin = text.find_first_not_of(kBlanks);
    if (begin == std::string_view::npos) return {};
    const auto end = text.find_last_not_of(kBlanks);
    return text.substr(begin, end - begin + 1);
}

std::string_view unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

struct Line {
    std::string_view text;       // without its line break
    std::string_view lineBreak;  // "\r\n", "\n", "\r", or "" for a last line without one
};

// Splits at CR LF, LF and CR; the pieces, joined again, are the content.
template <class Visit>
void forEachLine(std::string_view content, Visit visit) {
    std::size_t pos = 0;
    while (pos < content.size()) {
        const auto end = content.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            visit(Line{content.substr(pos), {}});
            return;
        }
        const std::size_t breakLength = (content[end] == '\r' && end + 1 < content.size() && content[end + 1] == '\n') ? 2 : 1;
        if (!visit(Line{content.substr(pos, end - pos), content.substr(end, breakLength)})) return;
        pos = end + breakLength;
    }
}

enum class Kind { Other, Section, Key };

struct Parsed {
    Kind kind = Kind::Other;
    std::string_view name;   // section or key, trimmed
    std::string_view value;  // key only: trimmed and unquoted
    std::size_t afterEquals = 0;  // key only: offset of the value part in the line
};

Parsed parse(std::string_view text, bool firstLine) {
    std::size_t offset = 0;
    if (firstLine && text.substr(0, kBom.size()) == kBom) offset = kBom.size();
    const auto start = text.find_first_not_of(kBlanks, offset);
    if (start == std::string_view::npos) return {};
    const char lead = text[start];
    if (lead == ';' || lead == '#') return {};
    if (lead == '[') {
        const auto close = text.find(']', start + 1);
        if (close != std::string_view::npos) {
            return {Kind::Section, trimView(text.substr(start + 1, close - start - 1)), {}, 0};
        }
    }
    const auto equals = text.find('=', start);
    if (equals == std::string_view::npos) return {};
    return {Kind::Key, trimView(text.substr(start, equals - start)), unquote(trimView(text.substr(equals + 1))),
            equals + 1};
}

// Calls visit(name, value) for each key of the first section named section,
// until visit returns false.
template <class Visit>
void forEachKeyOfSection(std::string_view content, std::string_view section, Visit visit) {
    bool first = true;
    bool inside = false;
    forEachLine(content, [&](const Line& line) {
        const Parsed parsed = parse(line.text, first);
        first = false;
        if (parsed.kind == Kind::Section) {
            if (inside) return false;
            inside = equalsNoCase(parsed.name, section);
        } else if (parsed.kind == Kind::Key && inside) {
            return visit(parsed.name, parsed.value);
        }
        return true;
    });
}

// Between the file's bytes and the program's UTF-8: a content that is not
// UTF-8 and has no BOM is in the legacy code page.
class Codec {
public:
    Codec(std::string_view content, unsigned legacyCodePage)
        : codePage_(legacyCodePage), legacy_(!content.starts_with(kBom) && !platform::isValidUtf8(content)) {}

    std::string toFile(std::string_view text) const {
        return legacy_ ? platform::utf8ToLegacy(text, codePage_) : std::string(text);
    }
    std::string fromFile(std::string_view bytes) const {
        return legacy_ ? platform::legacyToUtf8(bytes, codePage_) : std::string(bytes);
    }

private:
    unsigned codePage_;
    bool legacy_;
};

std::string withoutLineBreaks(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return result;
}

// The file as a list of lines that writes edit in place; unchanged lines keep
// pointing into the original content.
class Document {
public:
    explicit Document(std::string_view content) {
        forEachLine(content, [&](const Line& line) {
            lines_.push_back(line);
            if (lineBreak_.empty()) lineBreak_ = line.lineBreak;
            return true;
        });
        if (lineBreak_.empty()) lineBreak_ = kPlatformLineBreak;
    }

    void apply(const IniWrite& write) {
        const std::string section = withoutLineBreaks(write.section);
        const std::string key = withoutLineBreaks(write.key);
        const std::string value = withoutLineBreaks(write.value);

        std::size_t header = lines_.size();
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            const Parsed parsed = parse(lines_[i].text, i == 0);
            if (parsed.kind == Kind::Section && equalsNoCase(parsed.name, section)) {
                header = i;
                break;
            }
        }
        if (header == lines_.size()) {
            appendSection(section, key, value);
            return;
        }
        std::size_t lastKey = header;
        for (std::size_t i = header + 1; i < lines_.size(); ++i) {
            const Parsed parsed = parse(lines_[i].text, false);
            if (parsed.kind == Kind::Section) break;
            if (parsed.kind != Kind::Key) continue;
            if (equalsNoCase(parsed.name, key)) {
                lines_[i].text = own(std::string(lines_[i].text.substr(0, parsed.afterEquals)) + value);
                return;
            }
            lastKey = i;
        }
        terminate(lastKey);
        const std::size_t at = lastKey + 1;
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{own(key + "=" + value), breakBefore(at)});
    }

    std::string text() const {
        std::size_t size = 0;
        for (const auto& line : lines_) size += line.text.size() + line.lineBreak.size();
        std::string result;
        result.reserve(size);
        for (const auto& line : lines_) {
            result.append(line.text);
            result.append(line.lineBreak);
        }
        return result;
    }

private:
    void appendSection(const std::string& section, const std::string& key, const std::string& value) {
        // A file holding only a BOM gets the header right after it, not on a line of its own.
        const bool onlyBom = lines_.size() == 1 && lines_[0].text == kBom && lines_[0].lineBreak.empty();
        if (!lines_.empty() && !onlyBom) terminate(lines_.size() - 1);
        const std::string header = "[" + section + "]";
        if (onlyBom) lines_[0] = Line{own(std::string(kBom) + header), lineBreak_};
        else lines_.push_back(Line{own(header), lineBreak_});
        lines_.push_back(Line{own(key + "=" + value), lineBreak_});
    }

    // The break of a line inserted before index. A lone CR followed by an empty
    // LF line would read as one CR LF and swallow that line.
    std::string_view breakBefore(std::size_t index) const {
        const bool emptyLfLineFollows =
            index < lines_.size() && lines_[index].text.empty() && lines_[index].lineBreak == "\n";
        return lineBreak_ == "\r" && emptyLfLineFollows ? std::string_view("\r\n") : lineBreak_;
    }

    // A line gets a break before another is added after it (a last line may lack one).
    void terminate(std::size_t index) {
        if (lines_[index].lineBreak.empty()) lines_[index].lineBreak = lineBreak_;
    }

    std::string_view own(std::string text) { return owned_.emplace_back(std::move(text)); }

    std::vector<Line> lines_;
    std::deque<std::string> owned_;  // storage of changed and added lines; a deque never moves them
    std::string_view lineBreak_;
};

std::size_t sequenceLength(unsigned char lead) {
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

bool isRegularFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool readAll(const fs::path& path, std::string& content) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    if (size < 0) return false;
    in.seekg(0, std::ios::beg);
    content.assign(static_cast<std::size_t>(size), '\0');
    in.read(content.data(), size);
    content.resize(static_cast<std::size_t>(in.gcount()));
    return !in.bad();
}

bool hasWritePermission(fs::perms perms) {
    return (perms & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) != fs::perms::none;
}

fs::path temporaryPathBeside(const fs::path& target) {
    static std::mt19937_64 random{std::random_device{}()};
    fs::path candidate;
    for (int attempt = 0; attempt < 100; ++attempt) {
        candidate = target;
        candidate += ".~" + std::to_string(random() % 1000000000ULL) + ".tmp";
        std::error_code error;
        if (!fs::exists(candidate, error)) break;  // an error here makes the write fail on it
    }
    return candidate;
}

bool replaceAtomically(const fs::path& target, const std::string& content, bool targetExists) {
    const fs::path temporary = temporaryPathBeside(target);
    std::error_code error;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out) {
            out.write(content.data(), static_cast<std::streamsize>(content.size()));
            out.flush();
        }
        if (!out) {
            out.close();
            fs::remove(temporary, error);
            return false;
        }
    }
    if (targetExists) {
        const auto perms = fs::status(target, error).permissions();
        if (!error) fs::permissions(temporary, perms, error);  // best effort
    }
    fs::rename(temporary, target, error);
    if (error) {
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace

bool lookup(std::string_view content, std::string_view section, std::string_view key, std::string& value,
            unsigned legacyCodePage) {
    const Codec codec(content, legacyCodePage);
    const std::string fileKey = codec.toFile(key);
    bool found = false;
    forEachKeyOfSection(content, codec.toFile(section), [&](std::string_view name, std::string_view raw) {
        if (!equalsNoCase(name, fileKey)) return true;
        value = codec.fromFile(raw);
        found = true;
        return false;
    });
    return found;
}

std::unordered_map<std::string, std::string> sectionValues(std::string_view content, std::string_view section,
                                                           unsigned legacyCodePage) {
    const Codec codec(content, legacyCodePage);
    std::unordered_map<std::string, std::string> values;
    forEachKeyOfSection(content, codec.toFile(section), [&](std::string_view name, std::string_view raw) {
        values.emplace(toLowerAscii(codec.fromFile(name)), codec.fromFile(raw));
        return true;
    });
    return values;
}

std::string applyWrites(std::string_view content, const std::vector<IniWrite>& writes, unsigned legacyCodePage) {
    Document document(content);
    std::string text(content);
    for (const auto& write : writes) {
        // Decided on the content as it is before each write, as separate
        // writes would decide it.
        const Codec codec(text, legacyCodePage);
        document.apply({codec.toFile(write.section), codec.toFile(write.key), codec.toFile(write.value)});
        text = document.text();
    }
    return text;
}

std::int32_t parseLeadingInt(std::string_view value) {
    std::size_t pos = value.find_first_not_of(kBlanks);
    if (pos == std::string_view::npos) return 0;
    bool negative = false;
    if (value[pos] == '+' || value[pos] == '-') {
        negative = value[pos] == '-';
        ++pos;
    }
    std::uint32_t magnitude = 0;  // unsigned: overflow wraps, never undefined
    for (; pos < value.size() && value[pos] >= '0' && value[pos] <= '9'; ++pos) {
        magnitude = magnitude * 10u + static_cast<std::uint32_t>(value[pos] - '0');
    }
    if (negative) magnitude = 0u - magnitude;
    return static_cast<std::int32_t>(magnitude);
}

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

std::string readableValue(std::string_view raw) {
    return cutUtf8(raw.substr(0, raw.find('\0')), kIniValueLimit);
}

std::int32_t intValue(std::string_view raw, std::int32_t defaultValue) {
    const std::string value = readableValue(raw);
    return value.empty() ? defaultValue : parseLeadingInt(value);
}

std::string contentOf(const std::string& file) {
    try {
        const fs::path path = platform::toFsPath(file);
        std::string content;
        if (isRegularFile(path) && readAll(path, content)) return content;
    } catch (...) {
    }
    return {};
}

}  // namespace ini

std::string ReadIniString(std::string_view section, std::string_view key, std::string_view defaultValue,
                          const std::string& file) {
    try {
        std::string value;
        if (ini::lookup(ini::contentOf(file), section, key, value)) return ini::readableValue(value);
        return ini::readableValue(defaultValue);
    } catch (...) {
        return {};
    }
}

std::int32_t ReadIniInt(std::string_view section, std::string_view key, std::int32_t defaultValue,
                        const std::string& file) {
    try {
        std::string value;
        if (!ini::lookup(ini::contentOf(file), section, key, value)) return defaultValue;
        return ini::intValue(value, defaultValue);
    } catch (...) {
        return defaultValue;
    }
}

bool WriteIniString(std::string_view section, std::string_view key, std::string_view value,
                    const std::string& file) {
    return WriteIniStrings({IniWrite{std::string(section), std::string(key), std::string(value)}}, file);
}

bool WriteIniStrings(const std::vector<IniWrite>& writes, const std::string& file) {
    namespace fs = std::filesystem;
    try {
        if (writes.empty()) return true;
        const fs::path path = platform::toFsPath(file);
        std::error_code error;
        const fs::file_status status = fs::status(path, error);
        const bool exists = fs::exists(status);
        if (error && status.type() != fs::file_type::not_found) return false;
        if (exists && (!fs::is_regular_file(status) || !ini::hasWritePermission(status.permissions()))) return false;

        std::string content;
        if (exists && !ini::readAll(path, content)) return false;
        const std::string result = ini::applyWrites(content, writes);
        if (exists && result == content) return true;
        return ini::replaceAtomically(path, result, exists);
    } catch (...) {
        return false;
    }
}

}  // namespace kirvo
