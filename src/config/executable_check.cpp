/*
 * Answers with the path itself or an empty string, so callers can test and store one value. A
 * shortcut is resolved only to judge its target, and the target is then dropped. Both rule sets
 * resolve through strShortcutTarget.
 */
#include "config/executable_check.h"

#include <filesystem>

#include "platform/fs_path.h"
#include "platform/os.h"
#include "platform/shortcut.h"
#include "platform/text.h"

namespace kirvo::config {
namespace {

std::string windowsProgram(const std::string& path, Prompter& prompter, WindowHandle owner) {
    // The name alone decides here; the disk is not looked at.
    if (endsWithNoCase(path, ".exe")) return path;
    if (endsWithNoCase(path, ".lnk") &&
        endsWithNoCase(strShortcutTarget(path, prompter, owner), ".exe")) {
        return path;
    }
    return "";
}

std::string posixProgram(const std::string& path, Prompter& prompter, WindowHandle owner) {
    // A launcher is judged by what it starts, whatever its own permissions.
    if (endsWithNoCase(path, ".desktop")) {
        const std::string target = strShortcutTarget(path, prompter, owner);
        // An unresolved launcher gives an empty target and is refused before the permission test.
        return !target.empty() && platform::isExecutableFile(target) ? path : "";
    }
    return platform::isExecutableFile(path) ? path : "";
}

}  // namespace

std::string strExecutableFile(const std::string& path, Prompter& prompter, WindowHandle owner, PathStyle style) {
    return style == PathStyle::Windows ? windowsProgram(path, prompter, owner) : posixProgram(path, prompter, owner);
}

std::string strShortcutTarget(const std::string& path, Prompter& prompter, WindowHandle owner) {
    std::error_code error;
    // The error_code overload keeps exists from throwing; a failed check counts as nothing there
    // and shows no box.
    if (path.empty() || !std::filesystem::exists(platform::toFsPath(path), error)) return "";
    const platform::ShortcutTarget read = platform::readShortcutTarget(path);
    switch (read.result) {
        case platform::ShortcutRead::Resolved: return read.target;
        case platform::ShortcutRead::Unreadable: return "";
        // Leaves the switch for the error box below; the other results have already returned.
        case platform::ShortcutRead::Failed: break;
    }
    prompter.ShowErrorMessage(owner, static_cast<int>(read.errorNumber), "Error", "strShortcutTarget");
    return "";
}

}  // namespace kirvo::config
