#include "platform/file_read.h"

#include <cerrno>
#include <fstream>
#include <system_error>

namespace kirvo::platform {

namespace {

// Windows has no FIFO to wait on by a name of the file system: the file is
// looked at, then opened.
FileResult openRegular(const std::filesystem::path& path, std::ifstream& in) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error) return error;
    if (fs::is_directory(status)) return FileResult::ofErrno(EISDIR);
    if (!fs::is_regular_file(status)) return make_error_code(FileFailure::NotARegularFile);
    // Cleared so that a value left by an earlier call is not taken for this failure; EACCES stands
    // in when the open sets none.
    errno = 0;
    in.open(path, std::ios::binary);
    if (!in) return FileResult::ofErrno(errno ? errno : EACCES);
    return {};
}

}  // namespace

FileResult readRegularFile(const std::filesystem::path& path, std::unique_ptr<char[]>& data, std::size_t& size) {
    std::ifstream in;
    if (FileResult opened = openRegular(path, in); !opened) return opened;
    in.seekg(0, std::ios::end);
    const auto length = in.tellg();
    if (length < 0) return FileResult::ofErrno(EIO);
    in.seekg(0, std::ios::beg);
    data = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(length));
    in.read(data.get(), length);  // a read this large bypasses the stream's buffer
    // The count actually read, which is less than length if the file shrank after tellg.
    size = static_cast<std::size_t>(in.gcount());
    if (in.bad()) return FileResult::ofErrno(EIO);
    return {};
}

RegularFileReader::~RegularFileReader() = default;

FileResult RegularFileReader::open(const std::filesystem::path& path) {
    in_.close();
    in_.clear();
    failure_ = {};
    return openRegular(path, in_);
}

std::size_t RegularFileReader::read(char* data, std::size_t size) {
    if (!in_.is_open()) return 0;
    in_.read(data, static_cast<std::streamsize>(size));
    if (in_.bad()) failure_ = FileResult::ofErrno(EIO);
    return static_cast<std::size_t>(in_.gcount());
}

FolderFileReader::FolderFileReader(const std::filesystem::path& folder) : folder_(folder) {}

FolderFileReader::~FolderFileReader() = default;

FileResult FolderFileReader::read(const std::filesystem::path& name, std::string_view& content) {
    content = {};
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    if (FileResult read = readRegularFile(folder_ / name, data, size); !read) return read;
    buffer_.assign(data.get(), data.get() + size);
    content = std::string_view(buffer_.data(), buffer_.size());
    return {};
}

}  // namespace kirvo::platform
