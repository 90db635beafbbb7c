#include "storage/program_paths.h"

#include <algorithm>
#include <filesystem>

#include "platform/fs_path.h"
#include "platform/legacy_text.h"
#include "platform/os.h"
#include "storage/file_utils.h"
#include "storage/paths.h"
#include "storage/wildcard.h"

namespace kirvo {
namespace {

// Unlike AddBackslash, this applies no PathLimit, so a long folder is not turned into "". An empty
// folder stays empty instead of becoming the root.
std::string withSeparator(std::string_view folder) {
    std::string result(folder);
    if (!result.empty() && result.back() != separatorOf()) result += separatorOf();
    return result;
}

}  // namespace

std::string programFolderFrom(std::string_view kirvoHome, std::string_view executableFolder,
                              bool executableFolderWritable, std::string_view userConfigFolder) {
    if (!kirvoHome.empty()) return withSeparator(kirvoHome);
    if (!executableFolder.empty() && executableFolderWritable) return withSeparator(executableFolder);
    // Without a user folder the executable's folder serves even when it is not writable. If that
    // is empty too, the result is "" and names appended to it are relative to the current folder.
    if (userConfigFolder.empty()) return withSeparator(executableFolder);
    const std::string folder = withSeparator(userConfigFolder) + "kirvo" + separatorOf();
    std::error_code ignored;  // a folder that cannot be made shows up as failed writes
    std::filesystem::create_directories(platform::toFsPath(folder), ignored);
    return folder;
}

// Both "/usr/libexec/kirvo" and "/usr/bin" lead to the prefix "/usr" and so to
// "/usr/share/kirvo/", which is returned only if it exists.
std::string installedDataFolder(std::string_view executableFolder) {
    // The trailing separator must go before each step up: from "/usr/bin/" FolderOf would remove
    // only the separator and stay in "/usr/bin".
    const auto parent = [](const std::string& folder) { return RemoveBackslash(FolderOf(folder)); };
    std::string prefix = RemoveBackslash(executableFolder);
    if (FileName(prefix) == "kirvo" && FileName(parent(prefix)) == "libexec") {
        prefix = parent(parent(prefix));
    } else if (FileName(prefix) == "bin") {
        prefix = parent(prefix);
    } else {
        return "";
    }
    const std::string data = AddBackslash(prefix) + "share" + separatorOf() + "kirvo" + separatorOf();
    std::error_code error;
    return std::filesystem::is_directory(platform::toFsPath(data), error) ? data : "";
}

std::string InstalledDataFolder() {
    const std::string executable = platform::executablePath();
    return executable.empty() ? "" : installedDataFolder(FolderOf(executable));
}

std::string ProgramFolder() {
    const std::string kirvoHome = platform::environmentVariable("KIRVO_HOME");
    // It decides alone: the program's own folder is not looked at.
    if (!kirvoHome.empty()) return programFolderFrom(kirvoHome, "", false, "");
    const std::string executable = platform::executablePath();
    const std::string executableFolder = executable.empty() ? "" : RemoveBackslash(FolderOf(executable));
    const bool ownsItsFolder = !executableFolder.empty() && installedDataFolder(executableFolder).empty() &&
                               platform::isWritableFolder(executableFolder);
    return programFolderFrom("", executableFolder, ownsItsFolder, platform::userConfigurationFolder());
}

std::string SettingsFilePath() {
    return ProgramFolder() + std::string(kProgramTitle) + ".ini";
}

std::string ConfigurationFolder() {
    return ProgramFolder() + "cfg" + separatorOf();
}

std::string ConfigurationFile(std::string_view name) {
    std::string file = ConfigurationFolder() + std::string(name) + ".ini";
#ifndef _WIN32
    // A file copied from Windows without renaming has its name in the legacy
    // code page: found by the name it shows, never made a second time.
    const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // The UTF-8 name is tried first and wins when both files exist. When neither does, the UTF-8
    // path is returned, so a new file gets that name.
    if (!ascii && !blnPathExists(file) && platform::codePageHolds(name, platform::kAnsiCodePage)) {
        std::string legacy = ConfigurationFolder() + platform::utf8ToLegacy(name) + ".ini";
        if (legacy != file && blnPathExists(legacy)) return legacy;
    }
#endif
    return file;
}

std::string ConfigurationNameShown(std::string_view onDisk) {
    return platform::isValidUtf8(onDisk) ? std::string(onDisk) : platform::legacyToUtf8(onDisk);
}

bool ListFiles(const std::string& pattern, std::vector<std::string>& list, bool titlesOnly) {
    list.clear();
    const auto sep = pattern.rfind(separatorOf());
    const std::string folder = sep == std::string::npos ? "." : pattern.substr(0, sep + 1);
    const std::string wildcard = pattern.substr(sep == std::string::npos ? 0 : sep + 1);
    constexpr bool ignoreCase = kNativePathStyle == PathStyle::Windows;
    // The entry's path as the hidden test takes it: "." stands for no folder.
    const std::string prefix = sep == std::string::npos ? std::string() : folder;
    platform::forEachRegularFileIn(folder, [&](const std::string& name) {
        if (!wildcardMatch(wildcard, name, ignoreCase)) return;
        if (platform::isHiddenEntry(prefix + name)) return;
        list.push_back(titlesOnly ? FileTitle(name) : name);
    });
    return !list.empty();
}

// Duplicates are blanked in the caller's list, which keeps its size; only the result leaves them
// out.
std::vector<std::string> GetPathFile2Array(std::vector<std::string>& list, bool sort,
                                           const std::function<bool(const std::string&)>& keep) {
    if (sort) {
        ShellSort(list);
        // Going from the back compares each entry with a neighbour not yet blanked. Forwards, the
        // third of three equal names would meet a blank and survive.
        for (std::size_t i = list.size(); i-- > 1;) {
            if (list[i] == list[i - 1]) list[i].clear();
        }
    } else {
        for (std::size_t i = 0; i + 1 < list.size(); ++i) {
            for (std::size_t j = i + 1; j < list.size(); ++j) {
                if (list[j] == list[i]) list[j].clear();
            }
        }
    }
    std::vector<std::string> result;
    for (const std::string& entry : list) {
        if (!entry.empty() && (!keep || keep(entry))) result.push_back(entry);
    }
    return result;
}

void ShellSort(std::vector<std::string>& list) {
    if (list.size() < 2) return;
    const std::size_t highest = list.size() - 1;
    std::size_t gap = 1;
    while (gap <= highest) gap = gap * 3 + 1;
    // Each pass first divides the gap by 3, rounded to nearest, which walks
    // the sequence back down (121 -> 40 -> 13 -> 4 -> 1). Lists numbered from
    // 1 end after the pass whose gap equals their lowest position, 1; this
    // vector holds the same positions from 0, so it ends after the same gap-1
    // pass, the plain insertion sort that leaves the whole list in order.
    do {
        // Five entries raise the gap to 13, so the passes use 4, then 1.
        gap = (gap + 1) / 3;
        for (std::size_t i = gap; i < list.size(); ++i) {
            std::string moving = std::move(list[i]);
            std::size_t j = i;
            for (; j >= gap && list[j - gap] > moving; j -= gap) list[j] = std::move(list[j - gap]);
            list[j] = std::move(moving);
        }
    } while (gap > 1);
}

}  // namespace kirvo
