#pragma once

// Pure path functions: splitting and building paths without touching the disk.
// Every function takes the path style, so the Windows rules ("\" separator,
// drives, UNC roots) are tested on every platform. The POSIX style uses "/" as
// the only separator and has no drives: the root is "/".

#include <string>
#include <string_view>

namespace kirvo {

enum class PathStyle { Windows, Posix };

#ifdef _WIN32
inline constexpr PathStyle kNativePathStyle = PathStyle::Windows;
#else
inline constexpr PathStyle kNativePathStyle = PathStyle::Posix;
#endif

// The longest path the path functions produce and the program handles in
// full: 259 characters on Windows (MAX_PATH less its NUL), 4095 on POSIX.
std::size_t PathLimit(PathStyle style = kNativePathStyle);

// The one separator the splitting functions recognise: "\" or "/".
char separatorOf(PathStyle style = kNativePathStyle);

std::string FileName(std::string_view path, PathStyle style = kNativePathStyle);
std::string FileExtension(std::string_view path, PathStyle style = kNativePathStyle);
std::string FileTitle(std::string_view path, PathStyle style = kNativePathStyle);
std::string RemoveFileSpec(std::string_view path, PathStyle style = kNativePathStyle);
std::string FolderOf(std::string_view path, PathStyle style = kNativePathStyle);
std::string ChangeExtension(std::string_view path, std::string_view ext, PathStyle style = kNativePathStyle);
std::string AddBackslash(std::string_view path, PathStyle style = kNativePathStyle);
std::string RemoveBackslash(std::string_view path, PathStyle style = kNativePathStyle);
std::string UnquotePath(std::string_view path);
std::string TrimAtNul(std::string_view text);

std::string ShortenPathForDisplay(std::string_view path, PathStyle style = kNativePathStyle);
// Replaces each of \ / : , ; * ? " < > | by "_" in name and returns the result.
std::string CleanFileName(std::string& name);

}  // namespace kirvo
