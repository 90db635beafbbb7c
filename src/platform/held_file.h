#pragma once

// A new file that its creator holds while it writes it: no one else can take
// it away meanwhile, and once the creator is gone (ended, or killed part-way)
// a later process can tell and remove it. On POSIX the holder keeps an
// advisory lock (flock) on it from its creation on; on Windows it is open
// without delete sharing, and the creator's process id tells whether it is
// still running.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

#include "platform/file_result.h"

namespace kirvo::platform {

class HeldFile {
public:
    enum class Outcome { Created, Exists, Failed };

    struct Creation {
        std::unique_ptr<HeldFile> file;  // set when Created
        Outcome outcome = Outcome::Failed;
        std::error_code error;  // why, when Failed
    };
    // Creates path, which must not exist yet, and holds it. Exists: a file of
    // that name is there (or was taken before it could be held): try another
    // name.
    static Creation create(const std::filesystem::path& path);
    // Closes it, and removes it unless it was renamed away.
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    FileResult write(std::string_view bytes);
    // Waits until the bytes written are on the disk, so that a rename after it
    // can never leave an empty or torn file after a power loss.
    FileResult flush();
    // Renames it over target, first giving it the permissions of the file it
    // replaces when there is one (best effort, as a copy would). With
    // flushFolder the rename itself is made durable too.
    FileResult renameOver(const std::filesystem::path& target, bool targetExists, bool flushFolder);

private:
    HeldFile(std::filesystem::path path, std::intptr_t handle) : path_(std::move(path)), handle_(handle) {}

    std::filesystem::path path_;
    std::intptr_t handle_;  // file descriptor or HANDLE; -1 once closed
    bool renamed_ = false;
};

std::uint64_t currentProcessId();

// Removes a file that a HeldFile of process pid created, when its holder is
// gone; a file still held is left alone.
void removeIfAbandoned(const std::filesystem::path& path, std::uint64_t pid);

}  // namespace kirvo::platform
