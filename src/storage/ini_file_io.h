#pragma once

// The INI store's file operations: reading a file whole, finding the file a
// write replaces, and replacing it atomically through a temporary file beside
// it. Internal to the INI store; holding a temporary file is the platform's
// (platform/held_file.h).
//
// A temporary file is named <target name>.~<pid>-<16 hex digits>.tmp. While
// its writer runs it cannot be taken away: on POSIX the writer holds an
// advisory lock (flock) on it from before it writes to after the rename; on
// Windows it is open without delete sharing and its writer's process id is
// alive. A later write of the same target removes the temporaries whose
// writer is gone (killed part-way), and those of the older name pattern
// <target name>.~<digits>.tmp, which had no lock, once they are an hour old:
// a writer keeps its temporary for a moment only.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/held_file.h"
#include "platform/file_result.h"

namespace kirvo::ini {

namespace fs = std::filesystem;

// A file's bytes, read whole into memory that is not cleared first.
class FileBytes {
public:
    std::string_view view() const { return {data_.get(), size_}; }

private:
    friend FileResult readFile(const fs::path& path, FileBytes& bytes);
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
};

// Fails when the file is missing, not a regular file or unreadable. A FIFO
// or a device is never opened (no wait for a writer, no endless data).
FileResult readFile(const fs::path& path, FileBytes& bytes);

// The file a write of path replaces: the end of its chain of symbolic links
// (a relative link counts from the folder of the link), or path itself when
// it is none. False for a loop or a link that cannot be read.
bool resolveLinks(const fs::path& path, fs::path& target);

enum class TemporaryKind { None, Locked, Unlocked };
struct TemporaryName {
    TemporaryKind kind = TemporaryKind::None;
    std::uint64_t pid = 0;  // Locked only
};
inline constexpr auto kUnlockedTemporaryAge = std::chrono::hours(1);
// What a temporary's name adds to its target's name.
std::string temporarySuffix(std::uint64_t pid, std::uint64_t token);
// Whether fileName is a temporary of targetName, and of which pattern. ASCII
// case is ignored: on Windows such names are the same file.
TemporaryName parseTemporaryName(std::string_view fileName, std::string_view targetName);

// A new temporary file beside target, held by this writer while it lives
// (platform/held_file.h) and removed unless it replaced the target; null and
// the reason in error when none can be made.
std::unique_ptr<platform::HeldFile> createTemporaryBeside(const fs::path& target, std::error_code& error);

// Removes the temporaries beside target that no running writer can still use.
void removeStaleTemporaries(const fs::path& target);

// Durable: the temporary is flushed before the rename and the folder after
// it, so that a power loss leaves the old file or the new one, never an empty
// one. Passing: for a file rewritten at every use, where a loss costs nothing.
enum class Durability { Durable, Passing };

// content written to a temporary beside target and renamed over it; on
// failure target is unchanged and the temporary gone.
FileResult replaceAtomically(const fs::path& target, std::string_view content, bool targetExists,
                              Durability durability);

// The file a write of file replaces (resolveLinks), whether it exists, or why
// it cannot be written: a folder, a FIFO or a device in its place, a file
// without write permission (refused even for a user who could replace it).
struct WriteTarget {
    fs::path path;
    bool exists = false;
};
FileResult writeTargetOf(const fs::path& file, WriteTarget& target);

// Stale temporaries removed, then replaceAtomically.
FileResult replaceTarget(const WriteTarget& target, std::string_view content, Durability durability);

}  // namespace kirvo::ini
