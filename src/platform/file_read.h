#pragma once

// Reading a settings file whole. A FIFO or a device in its place is never
// waited on or read: on POSIX the file is opened without blocking and looked
// at before a byte is read.

#include <cstddef>
#include <filesystem>
#include <memory>

#include "platform/file_result.h"

namespace kirvo::platform {

// data receives size bytes, in memory that is not cleared first. Fails for a
// missing file (no_such_file_or_directory), a folder (EISDIR), anything else
// that is not a regular file (FileFailure::NotARegularFile) and a file that
// cannot be read.
FileResult readRegularFile(const std::filesystem::path& path, std::unique_ptr<char[]>& data, std::size_t& size);

}  // namespace kirvo::platform
