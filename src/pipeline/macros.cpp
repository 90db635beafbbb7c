#include "pipeline/macros.h"

#include <utility>
#include <vector>

#include "storage/text.h"

namespace kirvo {

namespace {

using Replacement = std::pair<std::string_view, std::string>;

// Applied strictly in the given order: a value may hold the name of a later
// macro and is then changed by that later replacement.
std::string applyInOrder(std::string text, const std::vector<Replacement>& replacements) {
    for (const auto& [name, value] : replacements) text = replaceAllNoCase(text, name, value);
    return text;
}

std::string shortForm(const MacroEnvironment& environment, const std::string& path) {
    return environment.shortPath ? environment.shortPath(path) : path;
}

// The drive of a path: its first two characters on Windows, nothing on POSIX.
std::string driveOf(std::string_view path, PathStyle style) {
    return style == PathStyle::Windows ? std::string(path.substr(0, 2)) : std::string();
}

struct PathParts {
    std::string drive;
    std::string root;
    std::string folder;  // without a trailing separator, except a root
    std::string name;
    std::string extension;  // without the dot
    std::string nameWithoutExtension;
};

PathParts partsOf(const std::string& path, bool shortFolders, bool shortNames,
                  const MacroEnvironment& environment) {
    const PathStyle style = environment.style;
    PathParts parts;
    parts.drive = driveOf(path, style);
    parts.root = style == PathStyle::Windows ? AddBackslash(parts.drive, style) : std::string(1, separatorOf(style));
    // One short-path lookup serves both parts when both want the short form.
    const std::string shortened = (shortFolders || shortNames) ? shortForm(environment, path) : path;
    parts.folder = RemoveFileSpec(shortFolders ? shortened : path, style);
    parts.name = FileName(shortNames ? shortened : path, style);
    parts.extension = FileExtension(parts.name, style);
    parts.nameWithoutExtension = replaceAllNoCase(parts.name, "." + parts.extension, "");
    return parts;
}

}  // namespace

std::string ExpandSystemMacros(std::string_view text, const MacroEnvironment& environment) {
    if (text.find('$') == std::string_view::npos) return std::string(text);
    const PathStyle style = environment.style;
    const std::string& home = environment.programFolder;
    const std::string homeShort = shortForm(environment, home);
    const std::string windows = AddBackslash(environment.windowsFolder, style);
    const std::string homeDrive = driveOf(home, style);
    const std::string homeRoot = style == PathStyle::Windows ? home.substr(0, 3) : std::string(1, separatorOf(style));
    const std::string homePath2 = RemoveFileSpec(homeShort, style);
    return applyInOrder(std::string(text), {
        {"$systemroot$", windows},
        {"$windir$", windows},
        {"$desktop$", AddBackslash(shortForm(environment, environment.desktopFolder), style)},
        {"$mydocument$", AddBackslash(shortForm(environment, environment.documentsFolder), style)},
        {"$homedrive$", homeDrive},
        {"$hd$", homeDrive},
        {"$homeroot$", homeRoot},
        {"$hr$", homeRoot},
        {"$homepath$", homeShort},
        {"$hp$", homeShort},
        {"$homepath2$", homePath2},
        {"$hp2$", homePath2},
    });
}

std::string ExpandMacros(std::string_view text, bool shortFolders, bool shortNames,
                         const std::string& consolePath, const std::string& targetFile,
                         const MacroEnvironment& environment) {
    if (text.find('$') == std::string_view::npos) return std::string(text);
    const PathStyle style = environment.style;
    const PathParts prog =
        partsOf(ExpandSystemMacros(consolePath, environment), shortFolders, shortNames, environment);
    const PathParts file =
        partsOf(ExpandSystemMacros(targetFile, environment), shortFolders, shortNames, environment);
    const std::string progPath = AddBackslash(prog.folder, style);
    const std::string progPath2 = RemoveBackslash(prog.folder, style);
    const std::string filePath = AddBackslash(file.folder, style);
    const std::string filePath2 = RemoveBackslash(file.folder, style);
    const std::string dotExtension = "." + file.extension;
    return applyInOrder(ExpandSystemMacros(text, environment), {
        {"$progroot$", prog.root},
        {"$pr$", prog.drive + separatorOf(style)},
        {"$progdrive$", prog.drive},
        {"$pd$", prog.drive},
        {"$progpath$", progPath},
        {"$pp$", progPath},
        {"$progpath2$", progPath2},
        {"$pp2$", progPath2},
        {"$progname$", prog.name},
        {"$pn$", prog.name},
        {"$fileroot$", file.root},
        {"$fr$", file.root},
        {"$filedrive$", file.drive},
        {"$fd$", file.drive},
        {"$filepath$", filePath},
        {"$fp$", filePath},
        {"$filepath2$", filePath2},
        {"$fp2$", filePath2},
        {"$filename$", file.name},
        {"$fn$", file.name},
        {"$filename2$", file.nameWithoutExtension},
        {"$fn2$", file.nameWithoutExtension},
        {"$extension2$", file.extension},
        {"$ext2$", file.extension},
        {"$extension$", dotExtension},
        {"$ext$", dotExtension},
    });
}

}  // namespace kirvo
