#include "platform/desktop_entry.h"

#include <optional>

namespace kirvo::platform {
namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// The escapes of a string value: \s \n \t \r \\. Others stay as written, so
// that the quoting rules of Exec still see their backslash.
std::string unescapedValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char next = value[++i];
        switch (next) {
            case 's': out += ' '; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '\\': out += '\\'; break;
            default: out += '\\'; out += next; break;
        }
    }
    return out;
}

// The first argument of a command line: a word up to a blank, or a quoted
// argument in which \" \` \$ \\ stand for the character. nullopt for an
// open quote.
std::optional<std::string> firstArgument(std::string_view command) {
    const std::size_t start = command.find_first_not_of(" \t\n");
    if (start == std::string_view::npos) return std::string();
    if (command[start] != '"') {
        const std::size_t end = command.find_first_of(" \t\n", start);
        return std::string(command.substr(start, end == std::string_view::npos ? end : end - start));
    }
    std::string word;
    for (std::size_t i = start + 1; i < command.size(); ++i) {
        const char c = command[i];
        if (c == '"') return word;
        const bool escaped = c == '\\' && i + 1 < command.size() &&
                             std::string_view("\"`$\\").find(command[i + 1]) != std::string_view::npos;
        if (escaped) {
            word += command[++i];
        } else {
            word += c;
        }
    }
    return std::nullopt;
}

}  // namespace

std::string desktopLauncherProgram(std::string_view text) {
    bool inEntryGroup = false;
    std::optional<std::string_view> type;
    std::optional<std::string_view> exec;
    std::size_t lineStart = 0;
    while (lineStart <= text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        const std::string_view content = trimmed(line);
        if (content.empty() || content.front() == '#') continue;
        if (content.front() == '[') {
            // Only the first group counts, and it must be the entry group.
            if (inEntryGroup || content != "[Desktop Entry]") break;
            inEntryGroup = true;
            continue;
        }
        if (!inEntryGroup) continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = trimmed(line.substr(0, equals));
        const std::string_view value = trimmed(line.substr(equals + 1));
        if (key == "Type" && !type) type = value;
        if (key == "Exec" && !exec) exec = value;
    }
    if (!type || *type != "Application" || !exec) return "";
    return firstArgument(unescapedValue(*exec)).value_or("");
}

}  // namespace kirvo::platform
