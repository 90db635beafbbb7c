/*
 * Answers questions about paths, folders, environment variables and files by asking the Windows
 * API. Paths arrive as narrow strings, go through toWide for the wide-character calls, and come
 * back through fromWide. Text lookups report failure as an empty string, yes/no tests as false,
 * and the modification time as an empty optional, so callers see no Windows error code. The calls
 * need no order among themselves; the one piece of state kept between them is the atomic counter
 * that names the probe files of the writable-folder test.
 */
#include "platform/os.h"

#include <windows.h>
#include <shlobj.h>

#include <atomic>
#include <filesystem>
#include <string_view>

#include "platform/fs_path.h"
#include "platform/text.h"
#include "platform/windows/path_text.h"
#include "platform/windows/wide.h"

namespace kirvo::platform {
namespace {

// Counted in wide characters without the terminating null: 299 plus the null exactly fill 300, so
// a form of 299 passes and one of 300 is dropped.
constexpr std::size_t kLongestShortPath = 299;

bool isSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// An empty path gives the same value as a failed lookup, so callers have one failure to test for.
DWORD attributesOf(const std::string& path) {
    if (path.empty()) return INVALID_FILE_ATTRIBUTES;
    return ::GetFileAttributesW(toWide(path).c_str());
}

// INVALID_FILE_ATTRIBUTES has all bits set, the directory bit included, so without the first test
// a missing path would pass for a folder.
bool isFolder(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool listedInPathExt(std::string_view extension) {
    for (const std::string& entry : executableExtensions()) {
        if (equalsNoCase(entry, extension)) return true;
    }
    return false;
}

}  // namespace

std::string executablePath() {
    std::wstring buffer(MAX_PATH, L'\0');
    // The buffer doubles from 260 characters; the eighth attempt has 260 * 128 = 33280, more than
    // the longest path Windows allows (about 32767).
    for (int attempt = 0; attempt < 8; ++attempt) {
        const DWORD size = static_cast<DWORD>(buffer.size());
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), size);
        if (length == 0) return "";
        // A full buffer means the name was cut.
        if (length < size) return fromWide(std::wstring_view(buffer.data(), length));
        buffer.assign(buffer.size() * 2, L'\0');
    }
    return "";
}

// Works on the text of the path and the current folder; the result need not exist.
std::string fullPathName(const std::string& path) {
    if (path.empty()) return "";
    const std::wstring wide = toWide(path);
    return fromWide(sizedCall([&wide](wchar_t* buffer, DWORD size) {
        return ::GetFullPathNameW(wide.c_str(), size, buffer, nullptr);
    }));
}

std::string shortPathName(const std::string& path) {
    if (path.empty()) return "";
    const std::wstring wide = toWide(path);
    const std::wstring shortForm = sizedCall([&wide](wchar_t* buffer, DWORD size) {
        return ::GetShortPathNameW(wide.c_str(), buffer, size);
    });
    // Longer forms do not fit the 300-character buffers the callers assume.
    return shortForm.size() > kLongestShortPath ? "" : fromWide(shortForm);
}

// The search returns the last component as the folder stores it, letter case included. Trailing
// separators go first because the search fails on them: "C:\Dir\" is looked up as "C:\Dir", while
// "C:\" shrinks to "C:" and gives "".
std::string storedEntryName(const std::string& path) {
    std::wstring wide = toWide(path);
    // A pattern would match some other entry.
    if (wide.find_first_of(L"*?") != std::wstring::npos) return "";
    while (!wide.empty() && isSeparator(wide.back())) wide.pop_back();
    // A drive or share root is no entry of a folder.
    if (wide.empty() || (wide.size() == 2 && wide[1] == L':')) return "";
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW(wide.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return "";
    ::FindClose(search);
    return fromWide(found.cFileName);
}

std::string windowsFolder() {
    return fromWide(sizedCall([](wchar_t* buffer, DWORD size) {
        return static_cast<DWORD>(::GetWindowsDirectoryW(buffer, size));
    }));
}

std::string specialFolderPath(int number) {
    PIDLIST_ABSOLUTE location = nullptr;
    if (FAILED(::SHGetSpecialFolderLocation(nullptr, number, &location)) || !location) return "";
    wchar_t buffer[MAX_PATH] = {};
    // Fails for virtual folders, which have no place in the file system. The list belongs to this
    // function and is freed on either outcome.
    const bool hasPath = ::SHGetPathFromIDListW(location, buffer) != FALSE;
    ::CoTaskMemFree(location);
    return hasPath ? fromWide(buffer) : "";
}

std::string environmentVariable(const std::string& name) {
    if (name.empty()) return "";
    const std::wstring wideName = toWide(name);
    return fromWide(sizedCall([&wideName](wchar_t* buffer, DWORD size) {
        return ::GetEnvironmentVariableW(wideName.c_str(), buffer, size);
    }));
}

std::string executableFileName(std::string_view name) {
    return std::string(name) + ".exe";
}

// Judged by name and attributes, without opening the file. A name with no extension is refused,
// which is why executableForm goes on to try the PATHEXT forms.
bool isExecutableFile(const std::string& path) {
    const DWORD attributes = attributesOf(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || isFolder(attributes)) return false;
    const std::string_view extension = dottedExtension(path);
    return !extension.empty() && listedInPathExt(extension);
}

std::optional<std::int64_t> modificationTimeNs(const std::string& path) {
    if (path.empty()) return std::nullopt;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(toWide(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    // FILETIME counts 100 ns steps from 1601.
    constexpr std::int64_t kStepsFrom1601To1970 = 116444736000000000LL;
    const std::int64_t steps = (static_cast<std::int64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                               data.ftLastWriteTime.dwLowDateTime;
    // One second after the start of 1970 is 10,000,000 steps past the offset, giving 1,000,000,000
    // ns; earlier times come out negative.
    return (steps - kStepsFrom1601To1970) * 100;
}

bool isWritableFolder(const std::string& path) {
    if (!isFolder(attributesOf(path))) return false;
    std::wstring folder = toWide(path);
    // back() needs a non-empty string: an empty path has already failed the folder test.
    if (!isSeparator(folder.back())) folder += L'\\';
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring probe = folder + L"~kirvo" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                   std::to_wstring(counter++) + L".tmp";
        // CREATE_NEW refuses a name already taken, so no existing file is touched, and closing the
        // handle deletes the probe.
        const HANDLE file = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE,
                                          nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            ::CloseHandle(file);
            return true;
        }
        // Only a taken name is worth another try with the next counter value; other errors count
        // as not writable.
        if (::GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    return false;
}

bool isHiddenEntry(const std::string& path) {
    const DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
}

void forEachRegularFileIn(const std::string& folder, const std::function<void(const std::string& name)>& take) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(toFsPath(folder), error), end; !error && entry != end;
         entry.increment(error)) {
        // Kept apart from the loop's error: an entry whose status can't be read is skipped and the
        // listing goes on, while an error in the iteration itself ends it silently.
        std::error_code statusError;
        if (entry->is_regular_file(statusError)) take(fromFsPath(entry->path().filename()));
    }
}

std::string userConfigurationFolder() {
    return specialFolderPath(CSIDL_APPDATA);
}

void keepFreedMemoryForReuse() {}  // the process heap keeps freed blocks of its own accord

}  // namespace kirvo::platform
