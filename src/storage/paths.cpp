#include "storage/paths.h"

namespace kirvo {
namespace {

constexpr std::string_view::size_type npos = std::string_view::npos;

// A root keeps its separator when a trailing one is removed: "\", "X:\",
// "\\server" and "\\server\share" (with at most one further "\") on Windows;
// "/" on POSIX.
bool isRoot(std::string_view path, PathStyle style) {
    if (style == PathStyle::Posix) return path == "/";
    if (path == "\\") return true;
    if (path.size() == 3 && path[1] == ':' && path[2] == '\\') return true;
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
        const auto first = path.find('\\', 2);
        return first == npos || path.find('\\', first + 1) == npos;
    }
    return false;
}

}  // namespace

std::size_t PathLimit(PathStyle style) {
    return style == PathStyle::Windows ? 259 : 4095;
}

char separatorOf(PathStyle style) {
    return style == PathStyle::Windows ? '\\' : '/';
}

std::string FileName(std::string_view path, PathStyle style) {
    const auto sep = path.rfind(separatorOf(style));
    return std::string(sep == npos ? path : path.substr(sep + 1));
}

std::string FileExtension(std::string_view path, PathStyle style) {
    const std::string name = FileName(path, style);
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string FileTitle(std::string_view path, PathStyle style) {
    std::string name = FileName(path, style);
    const auto dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

std::string RemoveFileSpec(std::string_view path, PathStyle style) {
    const char sep = separatorOf(style);
    // cut: where the path ends after the removal. A leading separator (two on
    // Windows, for UNC names) and a drive with its separator are never cut.
    std::size_t i = 0;
    std::size_t cut = 0;
    const std::size_t leading = style == PathStyle::Windows ? 2 : 1;
    while (i < leading && i < path.size() && path[i] == sep) cut = ++i;
    for (; i < path.size(); ++i) {
        if (path[i] == sep) {
            cut = i;
        } else if (style == PathStyle::Windows && path[i] == ':') {
            cut = i + 1;
            if (cut < path.size() && path[cut] == sep) {
                ++cut;
                ++i;
            }
        }
    }
    if (cut >= path.size()) return "";  // nothing to remove: a root alone, or ""
    return std::string(path.substr(0, cut));
}

std::string FolderOf(std::string_view path, PathStyle style) {
    return AddBackslash(RemoveFileSpec(path, style), style);
}

std::string ChangeExtension(std::string_view path, std::string_view ext, PathStyle style) {
    // A folder too long to be given back makes no sibling: the bare name
    // would name a file in the current folder.
    const std::string folder = RemoveFileSpec(path, style);
    std::string result = folder.empty() ? std::string() : AddBackslash(folder, style);
    if (!folder.empty() && result.empty()) return "";
    result += FileTitle(path, style);
    if (!ext.empty()) {
        result += '.';
        result += ext;
    }
    return result;
}

std::string AddBackslash(std::string_view path, PathStyle style) {
    std::string result(path);
    if (!result.empty() && result.back() != separatorOf(style)) result += separatorOf(style);
    if (result.size() > PathLimit(style)) return "";
    return result;
}

std::string RemoveBackslash(std::string_view path, PathStyle style) {
    if (!path.empty() && path.back() == separatorOf(style) && !isRoot(path, style)) {
        path.remove_suffix(1);
    }
    return std::string(path);
}

std::string UnquotePath(std::string_view path) {
    if (path.empty() || path.front() != '"' || path.back() != '"') return std::string(path);
    if (path.size() == 1) return "";
    return std::string(path.substr(1, path.size() - 2));
}

std::string TrimAtNul(std::string_view text) {
    return std::string(text.substr(0, text.find('\0')));
}

std::string ShortenPathForDisplay(std::string_view path, PathStyle style) {
    constexpr std::size_t kLimit = 48;
    constexpr std::string_view kEllipsis = "...";
    const char sep = separatorOf(style);
    std::string text(path);
    if (text.size() < kLimit) return text;
    const auto first = text.find(sep);
    if (first == std::string::npos) return text;
    const std::string head = text.substr(0, first + 1);
    auto further = text.find(sep, first + 1);
    while (text.size() >= kLimit && further != std::string::npos) {
        text = head + std::string(kEllipsis) + text.substr(further);
        // Pass over "..." and the separator after it: the next step drops
        // the folder that now follows them.
        further = text.find(sep, head.size() + kEllipsis.size() + 1);
    }
    return text;
}

std::string CleanFileName(std::string& name) {
    constexpr std::string_view kUnsafe = "\\/:,;*?\"<>|";
    for (char& c : name) {
        if (kUnsafe.find(c) != npos) c = '_';
    }
    return name;
}

}  // namespace kirvo
