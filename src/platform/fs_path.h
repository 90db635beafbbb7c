#pragma once

// Conversion between the program's UTF-8 strings and std::filesystem paths, so
// that the same code names files correctly on Windows (UTF-16 underneath) and
// POSIX (bytes).

#include <filesystem>
#include <string>
#include <string_view>

namespace kirvo::platform {

inline std::filesystem::path toFsPath(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string fromFsPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace kirvo::platform
