#pragma once

// Reading what a shortcut file starts. Windows: a .lnk read through the
// shell's link interface. POSIX: a desktop launcher (.desktop), whose program
// is the first word of its Exec line.

#include <string>

namespace kirvo::platform {

enum class ShortcutRead {
    Resolved,    // target holds what the shortcut starts ("" when it names no file)
    Unreadable,  // not a shortcut this platform can read, or it names nothing
    Failed,      // the system failed in a way it should not (errorNumber says how)
};

struct ShortcutTarget {
    ShortcutRead result = ShortcutRead::Unreadable;
    // Windows: the target path the link stores. POSIX: the full path of the
    // launcher's program, found on PATH when Exec names it bare.
    std::string target;
    long errorNumber = 0;  // Windows: the HRESULT
};

ShortcutTarget readShortcutTarget(const std::string& path);

}  // namespace kirvo::platform
