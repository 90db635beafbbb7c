/*
 * Answers questions about paths and changes files on disk, passing path text through
 * platform::toFsPath before std::filesystem sees it. The filesystem queries take an error_code, so
 * a failed one becomes false, nullopt or an empty result. The two LongPathName rules rebuild a
 * path from the names a lookup function returns. WriteTextFile and CopyFileAtomically both end in
 * ini::replaceTarget, under guarded, which turns exceptions into a FileResult; WriteTextFile first
 * compares the old content and may write nothing. No state is kept between calls.
 */
#include "storage/file_utils.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>

#include "platform/file_read.h"
#include "platform/fs_path.h"
#include "platform/os.h"
#include "platform/text.h"
#include "storage/ini_file_io.h"

namespace kirvo {
namespace fs = std::filesystem;
namespace {

using StoredName = std::function<std::string(const std::string&)>;

// An empty path gives a default file_status, of type none, which fs::exists, is_directory and
// is_regular_file all answer with false. Links are followed, so a link is judged by what it points
// at.
fs::file_status statusOf(const std::string& path) {
    std::error_code ignored;
    return path.empty() ? fs::file_status() : fs::status(platform::toFsPath(path), ignored);
}

// Drives and UNC roots, upper case, blanks trimmed; every component after the
// root looked up in turn.
std::string longWindowsPathName(const std::string& path, const StoredName& storedName) {
    // Example: "c:\dir\a.txt" becomes "C:\DIR\A.TXT" with root "C:". The lookup gets "C:\DIR" and
    // "C:\DIR\A.TXT"; if it returns "Dir" and "a.txt", the result is "C:\Dir\a.txt". Only the root
    // keeps the upper case made here.
    std::string s = toUpperAscii(trimBlanks(path));
    if (s.empty()) return "";
    const auto isSlash = [](char c) { return c == '\\' || c == '/'; };
    std::string root;
    // For "\\SRV\SHARE\X" the root is "\\SRV\SHARE". A backslash must follow both the server and
    // the share, otherwise the result is "".
    if (s.size() > 1 && isSlash(s[0]) && isSlash(s[1])) {
        const auto afterServer = s.find('\\', 2);
        if (afterServer == std::string::npos) return "";
        const auto afterShare = s.find('\\', afterServer + 1);
        if (afterShare == std::string::npos) return "";
        root = s.substr(0, afterShare);
    } else {
        const auto colon = s.find(':');
        root = colon == std::string::npos ? "" : s.substr(0, colon + 1);
    }
    // Nothing follows the root, so there is no component to look up: "C:" and "C:\" both give
    // "C:\".
    if (root.size() + 1 >= s.size()) return root + '\\';
    // The loop finds a component by the separator that ends it, so the last one needs a separator
    // too. The result itself ends without one.
    if (s.back() != '\\') s += '\\';
    std::string result = root;
    // The root's own separator is not a component boundary.
    for (auto sep = s.find('\\', root.size() + 1); sep != std::string::npos; sep = s.find('\\', sep + 1)) {
        const std::string name = storedName(s.substr(0, sep));
        // One missing component voids the whole path; no partly resolved form is returned.
        if (name.empty()) return "";
        result += '\\' + name;
    }
    return result;
}

// Case-sensitive and without drives: an absolute path is rebuilt from its
// stored components; a relative one has no long form.
std::string longPosixPathName(const std::string& path, const StoredName& storedName) {
    if (path.empty() || path.front() != '/') return "";
    std::string result;
    std::size_t start = 0;
    while ((start = path.find_first_not_of('/', start)) != std::string::npos) {
        // Without a further '/', find gives npos and min turns it into the end of the path. For
        // "/usr//lib/" the lookup gets "/usr" and then "/usr//lib", and with the same names
        // returned the result is "/usr/lib".
        const auto end = std::min(path.find('/', start), path.size());
        const std::string name = storedName(path.substr(0, end));
        if (name.empty()) return "";
        result += '/' + name;
        start = end;
    }
    // Still empty here means the path held nothing but slashes, which is the root.
    return result.empty() ? "/" : result;
}

#ifdef _WIN32
constexpr std::string_view kLineBreak = "\r\n";
#else
constexpr std::string_view kLineBreak = "\n";
#endif

// text as a file holds it: "\n" as the platform's line break (a "\r\n"
// already there is kept), and one line break at the end.
std::string fileTextOf(const std::string& text) {
    // With "\r\n" as the line break, "a\nb\r\n" becomes "a\r\nb\r\n\r\n": the closing break is
    // added even when the text already ends with one.
    std::string result;
    result.reserve(text.size() + kLineBreak.size());
    if (kLineBreak == "\n") {
        result += text;
    } else {
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) result += kLineBreak;
            else result += text[i];
        }
    }
    result += kLineBreak;
    return result;
}

}  // namespace

bool blnFileExists(const std::string& path) {
    const auto status = statusOf(path);
    return fs::exists(status) && !fs::is_directory(status);
}

bool blnPathExists(const std::string& path) {
    return fs::exists(statusOf(path));
}

bool blnIsDirectory(const std::string& path) {
    return fs::is_directory(statusOf(path));
}

bool isRegularFile(const std::string& path) { return fs::is_regular_file(statusOf(path)); }

std::string ShortPath(const std::string& path) {
    std::string shortForm = platform::shortPathName(path);
    // An empty answer or one longer than 299 characters falls back to the path as given, so
    // callers can use the result without a check.
    if (shortForm.empty() || shortForm.size() > 299) return path;
    const char sep = separatorOf();
    if (!path.empty() && path.back() == sep && shortForm.back() != sep) shortForm += sep;
    return shortForm;
}

std::string LongPathName(const std::string& path) {
    return LongPathName(path, kNativePathStyle, platform::storedEntryName);
}

std::string LongPathName(const std::string& path, PathStyle style, const StoredName& storedName) {
    return style == PathStyle::Windows ? longWindowsPathName(path, storedName) : longPosixPathName(path, storedName);
}

std::string WindowsFolder() {
    return platform::windowsFolder();
}

int GetSpecialFolder(int number, std::string& path) {
    path = platform::specialFolderPath(number);
    return path.empty() ? 2 : 0;
}

std::string SpecialFolder(int number) {
    std::string path;
    return GetSpecialFolder(number, path) == 0 ? path : "";
}

bool blnDeleteFile(const std::string& path, bool changeExtension, const std::string& ext, bool useShortForm) {
    // The short form is taken before the extension changes, so it is the path as given that is
    // looked up, not the file finally deleted.
    std::string target = useShortForm ? ShortPath(path) : path;
    if (changeExtension) target = ChangeExtension(target, ext);
    if (target.empty()) return false;
    std::error_code error;
    const fs::path fsTarget = platform::toFsPath(target);
    // Only files: fs::remove would also take an empty folder.
    const auto status = fs::symlink_status(fsTarget, error);
    // symlink_status does not follow links: a link to a folder is not taken for a folder, and the
    // removal takes the link, not its target.
    if (error || !fs::exists(status) || fs::is_directory(status)) return false;
    return fs::remove(fsTarget, error) && !error;
}

std::string AbsolutePath(const std::string& path) {
    const std::string full = platform::fullPathName(path);
    return full.empty() ? path : full;
}

bool blnMoveFile(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty()) return false;
    std::error_code error;
    const fs::path target = platform::toFsPath(to);
    // fs::rename may replace an existing file, so the target is checked first. A link whose own
    // target is gone also counts as existing here.
    if (fs::exists(fs::symlink_status(target, error))) return false;
    fs::rename(platform::toFsPath(from), target, error);
    return !error;
}

bool isSameFile(const std::string& a, const std::string& b) {
    // Equal text is enough, even when no such file exists; fs::equivalent would report an error
    // for that.
    if (a == b) return true;
    if (a.empty() || b.empty()) return false;
    std::error_code error;
    return fs::equivalent(platform::toFsPath(a), platform::toFsPath(b), error) && !error;
}

namespace {

// Whether the regular file at path holds exactly the pieces, one after the
// other. Compared a part of the file at a time: a long script is never held
// twice.
bool holdsExactly(const fs::path& path, std::initializer_list<std::string_view> pieces) {
    // Comparing sizes first rejects most changed files without opening them, and lets the loop
    // assume that the lengths agree.
    std::size_t size = 0;
    for (const std::string_view piece : pieces) size += piece.size();
    std::error_code error;
    if (fs::file_size(path, error) != size || error) return false;
    platform::RegularFileReader in;
    if (!in.open(path)) return false;
    constexpr std::size_t kPart = 64 * 1024;
    const auto part = std::make_unique_for_overwrite<char[]>(kPart);
    for (std::string_view piece : pieces) {
        while (!piece.empty()) {
            const std::size_t wanted = std::min(piece.size(), kPart);
            // A short read counts as a difference, so trouble while reading leads to a rewrite
            // rather than a wrong match. A piece of 100000 bytes is read as 65536 and then 34464.
            if (in.read(part.get(), wanted) != wanted || std::memcmp(part.get(), piece.data(), wanted) != 0) {
                return false;
            }
            piece.remove_prefix(wanted);
        }
    }
    char more;
    return in.read(&more, 1) == 0;  // not grown meanwhile
}

// work's result, or what it threw as the reason.
template <class Work>
FileResult guarded(Work work) {
    // std::filesystem::filesystem_error derives from system_error, so its code reaches the caller
    // as well. bad_alloc carries no code and is reported as ENOMEM.
    try {
        return work();
    } catch (const std::bad_alloc&) {
        return FileResult::ofErrno(ENOMEM);
    } catch (const std::system_error& error) {
        return error.code();
    }
}

FileResult replaceFile(const std::string& path, std::string_view bytes, ini::Durability durability) {
    return guarded([&]() -> FileResult {
        // The path is converted inside the guarded call, so an exception from the conversion also
        // becomes a result.
        ini::WriteTarget target;
        if (FileResult writable = ini::writeTargetOf(platform::toFsPath(path), target); !writable) return writable;
        return ini::replaceTarget(target, bytes, durability);
    });
}

}  // namespace

FileResult WriteTextFile(const std::string& path, const std::string& text) {
    return guarded([&]() -> FileResult {
        ini::WriteTarget target;
        if (FileResult writable = ini::writeTargetOf(platform::toFsPath(path), target); !writable) return writable;
        // A script written at every compile mostly holds these bytes already:
        // a new file for them costs more than the rest of a short run. Where
        // "\n" is the line break, the text is compared as it is, uncopied.
        std::string bytes;
        // The second branch stores the converted text in bytes while comparing, so that a
        // differing file can be written without converting again.
        const bool same = target.exists && (kLineBreak == "\n" ? holdsExactly(target.path, {text, kLineBreak})
                                                                : holdsExactly(target.path, {bytes = fileTextOf(text)}));
        if (same) return {};
        // Empty means not converted yet: fileTextOf ends its result with a line break, so it never
        // returns an empty string.
        if (bytes.empty()) bytes = fileTextOf(text);
        return ini::replaceTarget(target, bytes, ini::Durability::Passing);
    });
}

FileResult CopyFileAtomically(const std::string& from, const std::string& to) {
    ini::FileBytes bytes;
    // The source is read before the target is touched, so a failed read leaves the target alone.
    if (FileResult read = ini::readFile(platform::toFsPath(from), bytes); !read) return read;
    return replaceFile(to, bytes.view(), ini::Durability::Durable);
}

std::string NewTempName(const std::string& folder) {
    const std::string base = RemoveFileSpec(folder) + separatorOf();
    std::string candidate;
    for (int n = 0; n <= 999; ++n) {
        char digits[4];
        // Three digits and the terminating null fill the buffer exactly, which holds only while n
        // stays at 999 or below.
        std::snprintf(digits, sizeof digits, "%03d", n);
        candidate = base + "MML" + digits;
        // The name is only chosen, not reserved: until the caller creates the file, another call
        // for the same folder can return it again.
        if (!blnFileExists(candidate)) break;
    }
    return candidate;
}

std::optional<std::int64_t> FileModificationTime(const std::string& path) {
    return platform::modificationTimeNs(path);
}

std::optional<std::uint64_t> FileLength(const std::string& path) {
    std::error_code error;
    const fs::path fsPath = platform::toFsPath(path);
    // The error of fs::status needs no check of its own, because a failed query does not yield a
    // regular file. The check below concerns file_size alone.
    if (!fs::is_regular_file(fs::status(fsPath, error))) return std::nullopt;
    const auto size = fs::file_size(fsPath, error);
    if (error) return std::nullopt;
    return size;
}

}  // namespace kirvo
