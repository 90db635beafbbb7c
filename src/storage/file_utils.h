#pragma once

// Path and file functions that consult the disk. They report failure through
// their result and never throw.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

#include "platform/file_result.h"
#include "storage/paths.h"

namespace kirvo {

bool blnFileExists(const std::string& path);   // exists and is not a folder
bool blnPathExists(const std::string& path);   // file or folder
bool blnIsDirectory(const std::string& path);  // existing folder
// A regular file (links followed): not a FIFO, a device or a socket.
bool isRegularFile(const std::string& path);

// Short (8.3) form of an existing path (a trailing separator stays); the path
// unchanged when there is no short form (always so on POSIX).
std::string ShortPath(const std::string& path);

// Full long form of an absolute path with the letter case the file system
// stores; "" when any component does not exist. Windows style: blanks
// trimmed, the drive or UNC root upper-cased. POSIX style: the path as given
// (no trimming, no case change), empty components dropped, and "" for a
// relative path.
std::string LongPathName(const std::string& path);
// The same rule with the path style and the directory lookup given, so the
// Windows rule (drives, UNC roots) can be tested anywhere. storedName receives
// a path prefix and returns its stored entry name or "".
std::string LongPathName(const std::string& path, PathStyle style,
                         const std::function<std::string(const std::string&)>& storedName);

std::string WindowsFolder();
// 0 and the path of the special folder number; 2 when the platform gives no
// path for it (an unknown number, no home folder). Code 1 (a location without
// a file-system path) is the Windows shell's and does not occur here.
int GetSpecialFolder(int number, std::string& path);
std::string SpecialFolder(int number);  // "" on failure

bool blnDeleteFile(const std::string& path, bool changeExtension = false, const std::string& ext = "",
                   bool useShortForm = false);
// Moves a file, replacing nothing: false when the move fails.
bool blnMoveFile(const std::string& from, const std::string& to);

// True when both paths name one existing file (under any of its names, links
// and short forms included), or are the same text.
bool isSameFile(const std::string& a, const std::string& b);

// The path made absolute against the current folder and lexically
// normalised; the path unchanged when that fails.
std::string AbsolutePath(const std::string& path);

// Replaces the file with text followed by one line break, atomically as the
// INI store does (a temporary beside it, then a rename): a full disk leaves
// the old file, never a part of the new one. Every "\n" of text is written
// as the platform's line break. Not flushed: it is for files written anew at
// every use. A file that already holds exactly those bytes is left as it is
// (its time stamp too). The reason of a failure is returned for the caller
// to report.
FileResult WriteTextFile(const std::string& path, const std::string& text);

// Copies from over to atomically and flushed, keeping to's permissions when it
// exists; to is left as it was when the copy fails.
FileResult CopyFileAtomically(const std::string& from, const std::string& to);

// The first of folder-without-separator + sep + "MML000" ... "MML999" that is
// not an existing file; the last candidate when all exist.
std::string NewTempName(const std::string& folder);

// Modification time in nanoseconds since 1970-01-01 UTC, at the full
// resolution of the file system; nullopt when the file does not exist.
std::optional<std::int64_t> FileModificationTime(const std::string& path);
// Size in bytes; nullopt when it is not an existing file.
std::optional<std::uint64_t> FileLength(const std::string& path);

}  // namespace kirvo
