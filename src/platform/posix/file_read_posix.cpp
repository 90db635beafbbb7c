#include "platform/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace kirvo::platform {

namespace {

// The file opened without blocking and looked at: fd and its status, or why
// it is not a regular file that can be read. A relative path is found from
// folder (AT_FDCWD: the working folder).
FileResult openRegular(int folder, const std::filesystem::path& path, int& fd, struct stat& status) {
    fd = ::openat(folder, path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return FileResult::ofErrno(errno);
    FileResult refused;
    if (::fstat(fd, &status) != 0) {
        refused = FileResult::ofErrno(errno);
    } else if (S_ISDIR(status.st_mode)) {
        refused = FileResult::ofErrno(EISDIR);
    } else if (!S_ISREG(status.st_mode)) {
        refused = make_error_code(FileFailure::NotARegularFile);
    } else {
        return {};
    }
    ::close(fd);
    fd = -1;
    return refused;
}

// Up to size bytes; fewer only at the end of the file. Negative: an error,
// with errno set.
ssize_t readUpTo(int fd, char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, data + done, size - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

}  // namespace

FileResult readRegularFile(const std::filesystem::path& path, std::unique_ptr<char[]>& data, std::size_t& size) {
    int fd = -1;
    struct stat status {};
    if (FileResult opened = openRegular(AT_FDCWD, path, fd, status); !opened) return opened;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    const auto expected = static_cast<std::size_t>(status.st_size);
    data = std::make_unique_for_overwrite<char[]>(expected);
    // A file cut short meanwhile gives what it still holds.
    const ssize_t got = readUpTo(fd, data.get(), expected);
    if (got < 0) return FileResult::ofErrno(errno);
    size = static_cast<std::size_t>(got);
    return {};
}

RegularFileReader::~RegularFileReader() {
    if (fd_ >= 0) ::close(fd_);
}

FileResult RegularFileReader::open(const std::filesystem::path& path) {
    if (fd_ >= 0) ::close(fd_);
    failure_ = {};
    struct stat status {};
    FileResult opened = openRegular(AT_FDCWD, path, fd_, status);
    left_ = opened ? static_cast<std::size_t>(status.st_size) : 0;
    return opened;
}

std::size_t RegularFileReader::read(char* data, std::size_t size) {
    // As a whole read, the file is read as long as it was when opened: the
    // read that would only find its end is not made.
    if (fd_ < 0 || left_ == 0) return 0;
    const ssize_t got = readUpTo(fd_, data, std::min(size, left_));
    if (got < 0) {
        failure_ = FileResult::ofErrno(errno);
        return 0;
    }
    const auto read = static_cast<std::size_t>(got);
    left_ = read < std::min(size, left_) ? 0 : left_ - read;
    return read;
}

FolderFileReader::FolderFileReader(const std::filesystem::path& folder)
    : folder_(folder), folderFd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

FolderFileReader::~FolderFileReader() {
    if (folderFd_ >= 0) ::close(folderFd_);
}

FileResult FolderFileReader::read(const std::filesystem::path& name, std::string_view& content) {
    content = {};
    int fd = -1;
    struct stat status {};
    // A folder that could not be opened is left to each file's own open, which
    // then says why.
    FileResult opened = folderFd_ >= 0 ? openRegular(folderFd_, name, fd, status)
                                       : openRegular(AT_FDCWD, folder_ / name, fd, status);
    if (!opened) return opened;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    const auto expected = static_cast<std::size_t>(status.st_size);
    if (buffer_.size() < expected) buffer_.resize(expected);
    // A file cut short meanwhile gives what it still holds.
    const ssize_t got = readUpTo(fd, buffer_.data(), expected);
    if (got < 0) return FileResult::ofErrno(errno);
    content = std::string_view(buffer_.data(), static_cast<std::size_t>(got));
    return {};
}

}  // namespace kirvo::platform
