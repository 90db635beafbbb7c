/*
 * Turns a desktop launcher into the full path of its program: the file is read whole, the program
 * is taken from its text and then looked up; a failure at any step returns the default Unreadable
 * result.
 */
#include "platform/shortcut.h"

#include <fstream>
#include <iterator>
#include <optional>

#include "platform/desktop_entry.h"
#include "platform/fs_path.h"
#include "platform/process.h"

namespace kirvo::platform {

ShortcutTarget readShortcutTarget(const std::string& path) {
    std::ifstream file(toFsPath(path), std::ios::binary);
    if (!file) return {};
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) return {};  // a folder opens but cannot be read
    const std::string program = desktopLauncherProgram(text);
    if (program.empty()) return {};
    const std::optional<std::string> found = findProgram(program);
    if (!found) return {};
    return {ShortcutRead::Resolved, *found, 0};
}

}  // namespace kirvo::platform
