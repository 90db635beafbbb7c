#pragma once

// Where the program's own files are, and the list functions that build the
// program's name lists from files.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kirvo {

inline constexpr std::string_view kProgramTitle = "Kirvo";

// The program folder with one trailing separator: KIRVO_HOME when set, else
// the executable's folder when it is writable and not an installed one, else
// the per-user folder ($XDG_CONFIG_HOME/kirvo/, by default ~/.config/kirvo/,
// created on demand).
std::string ProgramFolder();
// The installed data folder (PREFIX/share/kirvo/, with a trailing separator)
// when executableFolder is PREFIX/bin or PREFIX/libexec/kirvo and that data
// folder exists; "" for a build tree or any other folder. An installed
// program never writes beside its executable, not even as root.
std::string installedDataFolder(std::string_view executableFolder);
// installedDataFolder of this process's executable.
std::string InstalledDataFolder();
// The choice ProgramFolder makes from its inputs (kept apart so that every
// branch can be tested): kirvoHome when not empty; else executableFolder when
// it is writable; else userConfigFolder + "kirvo" (created on demand); else
// executableFolder. Every result ends in one separator, except "" when all
// inputs are empty.
std::string programFolderFrom(std::string_view kirvoHome, std::string_view executableFolder,
                              bool executableFolderWritable, std::string_view userConfigFolder);
std::string SettingsFilePath();                      // ProgramFolder() + "Kirvo.ini"
std::string ConfigurationFolder();                   // ProgramFolder() + "cfg" + separator
// ConfigurationFolder() + name + ".ini"; on POSIX, when that is missing, the
// file whose name is name in the legacy code page, if there is one.
std::string ConfigurationFile(std::string_view name);
// The name a configuration file's title on disk is listed by: itself when
// UTF-8, else what the legacy code page makes of it.
std::string ConfigurationNameShown(std::string_view onDisk);
// full: the file of the current configuration (Setting/Default of
// settingsFile); else its name.
std::string ConfigurationPath(bool full, const std::string& settingsFile);

// Ordinary files (no folders, no hidden files) matching pattern, a path whose
// last part may hold "*" and "?", in the order the file system reports them.
// The match ignores ASCII case on Windows and keeps it on POSIX. list is
// rebuilt with the names (without extension when titlesOnly) and no empty
// entry after them. Returns true when at least one file matched.
bool ListFiles(const std::string& pattern, std::vector<std::string>& list, bool titlesOnly);

// Cleans a list of paths: blanks duplicates (keeping the first, or after a
// ShellSort when sort), then returns the non-empty entries in order; with keep
// given, only the entries for which keep(entry) is true. list is changed.
std::vector<std::string> GetPathFile2Array(std::vector<std::string>& list, bool sort,
                                           const std::function<bool(const std::string&)>& keep = {});

// Ascending byte-wise shell sort with the gap sequence 1, 4, 13, 40, ...
void ShellSort(std::vector<std::string>& list);

}  // namespace kirvo
