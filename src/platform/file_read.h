#pragma once

// Reading a settings file, whole or in pieces. A FIFO or a device in its
// place is never waited on or read: on POSIX the file is opened without
// blocking and looked at before a byte is read.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>
#ifdef _WIN32
#include <fstream>
#endif

#include "platform/file_result.h"

namespace kirvo::platform {

// data receives size bytes, in memory that is not cleared first. Fails for a
// missing file (no_such_file_or_directory), a folder (EISDIR), anything else
// that is not a regular file (FileFailure::NotARegularFile) and a file that
// cannot be read.
FileResult readRegularFile(const std::filesystem::path& path, std::unique_ptr<char[]>& data, std::size_t& size);

// The same file read in pieces; open fails for what readRegularFile refuses.
class RegularFileReader {
public:
    RegularFileReader() = default;
    ~RegularFileReader();
    RegularFileReader(const RegularFileReader&) = delete;
    RegularFileReader& operator=(const RegularFileReader&) = delete;

    FileResult open(const std::filesystem::path& path);
    // Up to size bytes into data; fewer only at the end of the file (on POSIX
    // its end when it was opened, as readRegularFile reads it) or on an error.
    std::size_t read(char* data, std::size_t size);
    // Why a read gave fewer bytes than the file holds; success while none failed.
    const FileResult& failure() const { return failure_; }

private:
    FileResult failure_;
#ifdef _WIN32
    std::ifstream in_;
#else
    int fd_ = -1;
    std::size_t left_ = 0;  // what the file held when opened, less what was read
#endif
};

// Many files of one folder read whole, each by its name in the folder, with
// the refusals of readRegularFile. On POSIX each is opened from the folder's
// handle, which spares looking up the folder's path once a file, and all are
// read into one buffer that is kept between them.
class FolderFileReader {
public:
    explicit FolderFileReader(const std::filesystem::path& folder);
    ~FolderFileReader();
    FolderFileReader(const FolderFileReader&) = delete;
    FolderFileReader& operator=(const FolderFileReader&) = delete;

    // The bytes of folder/name in content, valid until the next read.
    FileResult read(const std::filesystem::path& name, std::string_view& content);

private:
    std::filesystem::path folder_;
    std::vector<char> buffer_;
#ifndef _WIN32
    int folderFd_ = -1;
#endif
};

}  // namespace kirvo::platform
