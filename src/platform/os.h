#pragma once

// Operating-system services that std::filesystem does not cover. One
// implementation per platform: posix/os_posix.cpp and windows/os_win32.cpp.
// All strings are UTF-8.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kirvo::platform {

// Full path of the running executable; "" when it cannot be found.
std::string executablePath();

// The path made full against the current folder, "." and ".." resolved
// without consulting the disk; "" when that fails. Windows: the system's own
// rule (GetFullPathNameW), so UNC names (\\server\share\x) and the "\\?\"
// forms stay what they are.
std::string fullPathName(const std::string& path);

// Short (8.3) form of an existing path, or "" when the platform has none or
// the path does not exist. POSIX has no short names and always returns "".
std::string shortPathName(const std::string& path);

// The name of the directory entry at path exactly as the file system stores
// it (true letter case, long form), without its folder; "" when nothing is
// there. Used to rebuild a path component by component.
std::string storedEntryName(const std::string& path);

// The Windows folder (no trailing separator); /usr/bin on POSIX.
std::string windowsFolder();

// Path of a shell special folder by its Windows number (0 desktop, 5
// documents); "" when the number is unknown or the folder has no path.
std::string specialFolderPath(int number);

// Value of an environment variable; "" when it is not set.
std::string environmentVariable(const std::string& name);

// The file name of the program called name: name.exe on Windows, name
// itself on POSIX.
std::string executableFileName(std::string_view name);

// True for a regular file the user may execute (POSIX: execute permission,
// following symlinks; Windows: the extensions of PATHEXT).
bool isExecutableFile(const std::string& path);

// True when the folder exists and a file can be created in it.
bool isWritableFolder(const std::string& path);

// True for an entry a directory listing leaves out (POSIX: the name begins
// with "."; Windows: the hidden or system attribute).
bool isHiddenEntry(const std::string& path);

// take gets the name of every regular file in folder (links followed), in
// the order the file system lists them; nothing when the folder cannot be
// listed, and no more after an error.
void forEachRegularFileIn(const std::string& folder, const std::function<void(const std::string& name)>& take);

// Last write time of a file or folder in nanoseconds since 1970 (UTC), to the
// file system's full resolution; nullopt when nothing is there. Watch mode
// must tell apart two saves within one second, which std::filesystem does not
// on every platform.
std::optional<std::int64_t> modificationTimeNs(const std::string& path);

// The per-user folder under which programs keep their own files, without a
// trailing separator ($XDG_CONFIG_HOME, by default ~/.config, on POSIX); ""
// when there is none.
std::string userConfigurationFolder();

// For a process that lives for one short task (a command-mode compile):
// memory it frees stays with it for its next allocations, instead of going
// back to the system and being faulted in afresh, page by page. Without
// effect where the allocator offers no such setting.
void keepFreedMemoryForReuse();

}  // namespace kirvo::platform
