#include "platform/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kirvo::platform {

FileResult readRegularFile(const std::filesystem::path& path, std::unique_ptr<char[]>& data, std::size_t& size) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return FileResult::ofErrno(errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat status {};
    if (::fstat(fd, &status) != 0) return FileResult::ofErrno(errno);
    if (S_ISDIR(status.st_mode)) return FileResult::ofErrno(EISDIR);
    if (!S_ISREG(status.st_mode)) return make_error_code(FileFailure::NotARegularFile);
    const auto expected = static_cast<std::size_t>(status.st_size);
    data = std::make_unique_for_overwrite<char[]>(expected);
    size = 0;
    while (size < expected) {  // a file cut short meanwhile gives what it still holds
        const ssize_t got = ::read(fd, data.get() + size, expected - size);
        if (got < 0) {
            if (errno == EINTR) continue;
            return FileResult::ofErrno(errno);
        }
        if (got == 0) break;
        size += static_cast<std::size_t>(got);
    }
    return {};
}

}  // namespace kirvo::platform
