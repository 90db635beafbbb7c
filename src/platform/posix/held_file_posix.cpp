#include "platform/held_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kirvo::platform {
namespace {

void lockWaiting(int fd) {
    // Fails only where the file system has no locks; cleaners then cannot
    // lock the file either and leave it alone.
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

std::error_code lastError() { return std::error_code(errno, std::generic_category()); }

}  // namespace

std::uint64_t currentProcessId() { return static_cast<std::uint64_t>(::getpid()); }

HeldFile::Creation HeldFile::create(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST) return {nullptr, Outcome::Exists, {}};
        return {nullptr, Outcome::Failed, lastError()};
    }
    lockWaiting(fd);
    // A cleaner may have taken the file between its creation and the lock.
    struct stat status {};
    if (::fstat(fd, &status) == 0 && status.st_nlink == 0) {
        ::close(fd);
        return {nullptr, Outcome::Exists, {}};
    }
    return {std::unique_ptr<HeldFile>(new HeldFile(path, fd)), Outcome::Created, {}};
}

HeldFile::~HeldFile() {
    if (!renamed_) ::unlink(path_.c_str());
    ::close(static_cast<int>(handle_));  // releases the lock, after the rename
}

FileResult HeldFile::write(std::string_view bytes) {
    const int fd = static_cast<int>(handle_);
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return lastError();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

FileResult HeldFile::flush() {
    // A file system that cannot flush (EINVAL) has nothing to wait for.
    if (::fsync(static_cast<int>(handle_)) != 0 && errno != EINVAL) return lastError();
    return {};
}

FileResult HeldFile::renameOver(const std::filesystem::path& target, bool targetExists, bool flushFolder) {
    const int fd = static_cast<int>(handle_);
    struct stat status {};
    if (targetExists && ::stat(target.c_str(), &status) == 0) ::fchmod(fd, status.st_mode & 07777);
    if (::rename(path_.c_str(), target.c_str()) != 0) return lastError();
    renamed_ = true;
    if (flushFolder) {
        // The new name is in place; a folder that cannot be flushed leaves it
        // as durable as the file system makes it, which is no failure.
        const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
        const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folderFd >= 0) {
            ::fsync(folderFd);
            ::close(folderFd);
        }
    }
    return {};
}

void removeIfAbandoned(const std::filesystem::path& path, std::uint64_t) {
    // Not followed through a link, and no wait on a FIFO of that name.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Still the same file under that name: removed while we hold its lock,
        // so a writer that opened it but had not locked it yet sees it gone.
        struct stat held {}, named {};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::lstat(path.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            ::unlink(path.c_str());
        }
    }
    ::close(fd);
}

}  // namespace kirvo::platform
