#include "platform/os.h"

#include <windows.h>
#include <shlobj.h>

#include <atomic>
#include <string_view>

#include "platform/windows/wide.h"
#include "storage/text.h"

namespace kirvo::platform {
namespace {

constexpr std::size_t kLongestShortPath = 299;

bool isSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// Calls fill(buffer, size) of an API that returns the length it wrote, or
// the size it needs when the buffer is too small, or 0 on failure.
template <typename Fill>
std::wstring sizedCall(Fill fill) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 8; ++attempt) {
        const DWORD length = fill(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) return buffer.substr(0, length);
        buffer.assign(static_cast<std::size_t>(length) + 1, L'\0');
    }
    return {};
}

DWORD attributesOf(const std::string& path) {
    if (path.empty()) return INVALID_FILE_ATTRIBUTES;
    return ::GetFileAttributesW(toWide(path).c_str());
}

bool isFolder(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The extension of the last component with its dot; "" when it has none.
std::string_view extensionOf(std::string_view path) {
    const auto nameStart = path.find_last_of("\\/");
    const std::string_view name = nameStart == std::string_view::npos ? path : path.substr(nameStart + 1);
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

bool listedInPathExt(std::string_view extension) {
    std::string list = environmentVariable("PATHEXT");
    if (list.empty()) list = ".COM;.EXE;.BAT;.CMD";
    std::string_view rest(list);
    while (!rest.empty()) {
        const auto end = rest.find(';');
        const std::string entry = trimSpace(rest.substr(0, end));
        if (!entry.empty() && equalsNoCase(entry, extension)) return true;
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return false;
}

}  // namespace

std::string executablePath() {
    std::wstring buffer(MAX_PATH, L'\0');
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

std::string shortPathName(const std::string& path) {
    if (path.empty()) return "";
    const std::wstring wide = toWide(path);
    const std::wstring shortForm = sizedCall([&wide](wchar_t* buffer, DWORD size) {
        return ::GetShortPathNameW(wide.c_str(), buffer, size);
    });
    // Longer forms do not fit the 300-character buffers the callers assume.
    return shortForm.size() > kLongestShortPath ? "" : fromWide(shortForm);
}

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

bool isExecutableFile(const std::string& path) {
    const DWORD attributes = attributesOf(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || isFolder(attributes)) return false;
    const std::string_view extension = extensionOf(path);
    return !extension.empty() && listedInPathExt(extension);
}

bool isWritableFolder(const std::string& path) {
    if (!isFolder(attributesOf(path))) return false;
    std::wstring folder = toWide(path);
    if (!isSeparator(folder.back())) folder += L'\\';
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring probe = folder + L"~kirvo" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                   std::to_wstring(counter++) + L".tmp";
        const HANDLE file = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE,
                                          nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            ::CloseHandle(file);
            return true;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    return false;
}

bool isHiddenEntry(const std::string& path) {
    const DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
}

std::string userConfigurationFolder() {
    return specialFolderPath(CSIDL_APPDATA);
}

}  // namespace kirvo::platform
