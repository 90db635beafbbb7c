#include "platform/os.h"

#include <dirent.h>
#include <pwd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/fs_path.h"

namespace kirvo::platform {
namespace {

std::string readLink(const char* path) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = ::readlink(path, buffer.data(), buffer.size());
        if (length < 0) return "";
        // readlink neither terminates the text nor reports truncation, so a result that fills the
        // buffer may be cut short. A target of exactly 256 bytes takes a second round with 512.
        if (static_cast<std::size_t>(length) < buffer.size()) return std::string(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

// The last component of path, a trailing "/" ignored; "" for the root.
std::string_view lastComponent(std::string_view path) {
    const auto end = path.find_last_not_of('/');
    if (end == std::string_view::npos) return {};
    path = path.substr(0, end + 1);
    const auto sep = path.rfind('/');
    return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

// HOME wins over the password database. The entry's strings live in buffer, so pw_dir is copied
// into the result before buffer goes.
std::string homeFolder() {
    std::string home = environmentVariable("HOME");
    if (!home.empty()) return home;
    std::vector<char> buffer(4096);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
        return found->pw_dir;
    }
    return "";
}

// The value of one line of user-dirs.dirs, a shell assignment such as
// XDG_DESKTOP_DIR="$HOME/Desktop": quotes removed, backslash escapes undone.
std::string unquoteShellValue(std::string_view value) {
    if (value.empty() || value.front() != '"') {
        const auto end = value.find_first_of(" \t\r");
        return std::string(value.substr(0, end));
    }
    std::string result;
    // Stops at the first unescaped quote and drops what follows: "a\"b" # x gives a"b.
    for (std::size_t i = 1; i < value.size() && value[i] != '"'; ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        result += value[i];
    }
    return result;
}

// The rest of a value that starts with $HOME or ${HOME} followed by "/" or
// nothing.
std::optional<std::string> belowHome(std::string_view value) {
    for (const std::string_view variable : {std::string_view("$HOME"), std::string_view("${HOME}")}) {
        if (value.substr(0, variable.size()) != variable) continue;
        const std::string_view rest = value.substr(variable.size());
        // Without this check $HOMEPAGE/x would pass as $HOME followed by PAGE/x.
        if (rest.empty() || rest.front() == '/') return std::string(rest);
    }
    return std::nullopt;
}

// The folder a user-dirs.dirs key names, with $HOME put in; "" when the key
// is missing or its value is neither absolute nor below $HOME.
std::string userDirectory(const std::string& key, const std::string& home) {
    const std::string configFolder = userConfigurationFolder();
    if (configFolder.empty()) return "";
    std::ifstream file(configFolder + "/user-dirs.dirs");
    std::string line;
    std::string found;
    while (std::getline(file, line)) {
        std::string_view text(line);
        const auto start = text.find_first_not_of(" \t");
        if (start == std::string_view::npos || text[start] == '#') continue;
        text.remove_prefix(start);
        // The "=" must follow the key directly, so a longer name such as XDG_DESKTOP_DIR_OLD does
        // not match.
        if (text.substr(0, key.size()) != key || text.substr(key.size(), 1) != "=") continue;
        const std::string value = unquoteShellValue(text.substr(key.size() + 1));
        // The last assignment wins, as in the shell.
        if (!value.empty() && value.front() == '/') {
            found = value;
        } else if (const auto rest = belowHome(value); rest) {
            // The rest keeps its leading slash: $HOME/Desktop with home /home/u gives
            // /home/u/Desktop, and a bare $HOME gives home itself.
            found = home + *rest;
        }
    }
    // A later assignment with an unusable value, such as a relative path, leaves the earlier one
    // standing.
    return found;
}

}  // namespace

std::string executablePath() {
    for (const char* link : {"/proc/self/exe", "/proc/curproc/exe", "/proc/curproc/file"}) {
        std::string path = readLink(link);
        if (!path.empty()) return path;
    }
    return "";
}

// Works on the text, from the current folder, so path need not exist. A link before ".." is not
// followed: /a/link/../b becomes /a/b.
std::string fullPathName(const std::string& path) {
    std::error_code error;
    const auto absolute = std::filesystem::absolute(toFsPath(path), error);
    return error ? "" : fromFsPath(absolute.lexically_normal());
}

std::string shortPathName(const std::string&) {
    return "";
}

// lstat looks at the entry itself, so a link whose target is gone still has a name.
std::string storedEntryName(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::lstat(path.c_str(), &info) != 0) return "";
    // POSIX names are case-sensitive: an entry that exists is stored as named.
    const std::string_view name = lastComponent(path);
    return name.empty() ? "/" : std::string(name);
}

std::string windowsFolder() {
    return "/usr/bin";
}

std::string specialFolderPath(int number) {
    const char* key = nullptr;
    const char* fallback = nullptr;
    switch (number) {
        case 0: key = "XDG_DESKTOP_DIR"; fallback = "/Desktop"; break;
        case 5: key = "XDG_DOCUMENTS_DIR"; fallback = "/Documents"; break;
        default: return "";
    }
    const std::string home = homeFolder();
    if (home.empty()) return "";
    std::string folder = userDirectory(key, home);
    return folder.empty() ? home + fallback : folder;
}

// Unset and empty look the same to the caller.
std::string environmentVariable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value ? value : "";
}

std::string executableFileName(std::string_view name) {
    return std::string(name);
}

// A folder passes the X_OK check when it can be searched, hence the test for a regular file.
bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::optional<std::int64_t> modificationTimeNs(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    // Widened before multiplying, so that the product is computed in 64 bits: 1.5 s gives
    // 1500000000.
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

// Creating an entry takes search permission on the folder as well as write permission.
bool isWritableFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

// Judged by name alone, without looking at the disk; "." and ".." count as hidden, the root does
// not.
bool isHiddenEntry(const std::string& path) {
    const std::string_view name = lastComponent(path);
    return !name.empty() && name.front() == '.';
}

void forEachRegularFileIn(const std::string& folder, const std::function<void(const std::string& name)>& take) {
    // The listing's own type says most of it: only links and entries of no
    // known type are looked at.
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) return;
    struct Closer {
        DIR* listing;
        ~Closer() { ::closedir(listing); }
    } closer{listing};
    std::string name;
    while (const dirent* entry = ::readdir(listing)) {
        bool regular = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            regular = ::fstatat(::dirfd(listing), entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
        }
        if (!regular) continue;
        name = entry->d_name;
        take(name);
    }
}

void keepFreedMemoryForReuse() {
#ifdef __GLIBC__
    // Large blocks come from the heap rather than from a mapping of their
    // own, and the heap's top is not handed back: the buffers of a long
    // script reuse the pages of the ones freed before them.
    constexpr int kLargestHeapBlock = 32 << 20;  // glibc's upper bound for this setting
    ::mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    ::mallopt(M_TRIM_THRESHOLD, 2 * kLargestHeapBlock);
#endif
}

std::string userConfigurationFolder() {
    const std::string configured = environmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as it would depend on the current folder.
    if (!configured.empty() && configured[0] == '/') return configured;
    const std::string home = homeFolder();
    return home.empty() ? "" : home + "/.config";
}

}  // namespace kirvo::platform
