/*
 * Checks the file functions of the program against real files: rebuilding and resolving paths,
 * telling files from folders, deleting, moving and writing, and reading sizes and time stamps.
 * Most tests prepare a temporary folder, call the function and then look at the result through
 * std::filesystem or readFile, so a wrong return value and a wrong effect on disk are caught
 * separately. Tables of cases hold the inputs with their expected results, and _WIN32 selects the
 * cases whose rules differ by platform. The Windows rule for long names takes its directory lookup
 * as a parameter and is therefore tested on every platform.
 */
#include "storage/file_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <filesystem>
#include <map>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include "platform/windows/wide.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#endif

#include "support/child_process.h"
#include "support/scoped_current_folder.h"
#include "support/temp_program_folder.h"

namespace kirvo {
namespace {

namespace fs = std::filesystem;
using test::TempProgramFolder;

// The directory is a map instead of a disk. For c:\progra~1\x.txt the lookup is asked for
// C:\PROGRA~1 and then for C:\PROGRA~1\X.TXT, and the answers join to C:\Program Files\x.txt.
TEST(LongPathName, WindowsRuleRebuildsEachComponentFromTheDirectory) {
    // The lookup sees the upper-cased prefixes and answers with stored names.
    const std::map<std::string, std::string> directory = {
        {R"(C:\PROGRA~1)", "Program Files"},
        {R"(C:\PROGRA~1\X.TXT)", "x.txt"},
        {R"(\\SRV\SHARE\DIR)", "Dir"},
        {R"(//SRV\SHARE\DIR)", "Dir"},
    };
    // An empty answer stands for a name that does not exist, and one such component makes the
    // whole result empty.
    const auto storedName = [&](const std::string& prefix) {
        const auto found = directory.find(prefix);
        return found == directory.end() ? std::string() : found->second;
    };
    // Outer blanks and a closing backslash are dropped, but a root keeps its backslash, and "c:"
    // gains one. Server and share are upper-cased without a lookup, which is why the map has no
    // entry for them; a path that ends at the share without a backslash gives nothing.
    const std::pair<const char*, const char*> cases[] = {
        {R"(c:\progra~1\x.txt)", R"(C:\Program Files\x.txt)"},
        {R"(  c:\progra~1\x.txt  )", R"(C:\Program Files\x.txt)"},
        {R"(c:\progra~1\)", R"(C:\Program Files)"},
        {R"(c:\progra~1\missing.txt)", ""},
        {R"(c:\nothere\x.txt)", ""},
        {"c:", R"(C:\)"},
        {R"(c:\)", R"(C:\)"},
        {R"(\\srv\share\dir)", R"(\\SRV\SHARE\Dir)"},
        {R"(//srv\share\dir)", R"(//SRV\SHARE\Dir)"},
        {R"(\\srv\share\)", R"(\\SRV\SHARE\)"},
        {R"(\\srv\share)", ""},
        {R"(\\srv)", ""},
        {"   ", ""},
        {"", ""},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(LongPathName(path, PathStyle::Windows, storedName), expected) << path;
    }
}

#ifndef _WIN32
TEST(LongPathName, PosixRuleKeepsAnAbsolutePathWhoseComponentsAllExist) {
    TempProgramFolder temp;
    const std::string file = temp.writeFile("Dir/File Name.txt", "x");
    // temp.folder() ends in a separator. Taking it off lets the cases below decide for themselves
    // how many slashes stand between the parts.
    const std::string root = RemoveBackslash(temp.folder());
    // Repeated slashes shrink to one and a closing slash goes, except for the root itself. A
    // relative path gives an empty result even where the file exists.
    const std::pair<std::string, std::string> cases[] = {
        {file, file},
        {root + "/Dir/", root + "/Dir"},
        {root + "//Dir///File Name.txt", file},
        {root + "/dir/File Name.txt", ""},  // names are case-sensitive
        {root + "/Dir/missing.txt", ""},
        {" " + file, ""},  // blanks belong to the name on POSIX
        {"Dir/File Name.txt", ""},
        {"/", "/"},
        {"", ""},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(LongPathName(path), expected) << path;
}
#endif

TEST(FileUtils, AbsolutePathResolvesAgainstTheCurrentFolderAndKeepsEveryRoot) {
    TempProgramFolder temp;
    // Only the relative case depends on this. The current folder belongs to the whole process, so
    // the guard has to live until the last case has run.
    const test::ScopedCurrentFolder inTemp(temp.folder());
    const std::string here = temp.folder();
    const struct {
        std::string path;
        std::string expected;
    } cases[] = {
        {"song.mml", here + "song.mml"},
#ifdef _WIN32
        {R"(C:\a\.\b\..\c.mml)", R"(C:\a\c.mml)"},
        {"C:/a/b.mml", R"(C:\a\b.mml)"},
        {R"(\\server\share\songs\u.mml)", R"(\\server\share\songs\u.mml)"},
        {R"(\\server\share\songs\..\u.mml)", R"(\\server\share\u.mml)"},
        {R"(\\?\C:\x\song.mml)", R"(\\?\C:\x\song.mml)"},
        {R"(\\?\UNC\server\share\x.mml)", R"(\\?\UNC\server\share\x.mml)"},
#else
        {"/a/./b/../c.mml", "/a/c.mml"},
#endif
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(AbsolutePath(c.path), c.expected) << c.path;
}

TEST(FileUtils, ExistenceTestsTellFilesFromFolders) {
    TempProgramFolder temp;
    const std::string file = temp.writeFile("song.mml", "x");
    const std::string folder = temp.folder() + "cfg";
    fs::create_directory(folder);
    struct Case {
        std::string path;
        bool fileExists, pathExists, isDirectory;
    };
    // A folder exists as a path but not as a file, with or without a closing separator, and an
    // empty path is nothing at all. Code that asks for one kind must therefore not use the test
    // for the other.
    const Case cases[] = {
        {file, true, true, false},
        {folder, false, true, true},
        {temp.folder(), false, true, true},
        {temp.folder() + "missing.mml", false, false, false},
        {"", false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(blnFileExists(c.path), c.fileExists) << c.path;
        EXPECT_EQ(blnPathExists(c.path), c.pathExists) << c.path;
        EXPECT_EQ(blnIsDirectory(c.path), c.isDirectory) << c.path;
    }
}

TEST(FileUtils, ShortPathWithoutShortFormReturnsThePathUnchanged) {
    TempProgramFolder temp;
    // The folder is missing too, so no short form can be looked up; the caller gets its own path
    // back and not an empty string.
    const std::string missing = temp.folder() + "no such folder" + separatorOf() + "x.mml";
    EXPECT_EQ(ShortPath(missing), missing);
#ifndef _WIN32
    const std::string file = temp.writeFile("Long File Name.mml", "x");
    EXPECT_EQ(ShortPath(file), file);
    EXPECT_EQ(ShortPath(temp.folder()), temp.folder());
#endif
}

TEST(FileUtils, DeleteFileRemovesFilesOnly) {
    TempProgramFolder temp;
    const std::string song = temp.writeFile("song.mml", "mml");
    const std::string log = temp.writeFile("song.log", "log");
    const std::string folder = temp.folder() + "empty";
    fs::create_directory(folder);

    // With true and an extension the call aims at the sibling of that extension, here song.log,
    // and spares the file named.
    EXPECT_TRUE(blnDeleteFile(song, true, "log"));  // the sibling goes, the file stays
    EXPECT_FALSE(fs::exists(log));
    EXPECT_TRUE(fs::exists(song));
    EXPECT_TRUE(blnDeleteFile(song, false, "", true));
    EXPECT_FALSE(fs::exists(song));
    // The song is gone by now, so a second delete reports failure. The folder below is refused
    // although it is empty and could be removed.
    EXPECT_FALSE(blnDeleteFile(song));
    EXPECT_FALSE(blnDeleteFile(folder));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(blnDeleteFile(""));
}

TEST(FileUtils, MoveFileNeverReplacesATarget) {
    TempProgramFolder temp;
    const std::string from = temp.writeFile("SONG~1.MID", "new");
    const std::string taken = temp.writeFile("taken.mid", "old");
    const std::string to = temp.folder() + "song name.mid";

    // The refused move must leave the source in place as well: the next move takes the same file
    // and succeeds.
    EXPECT_FALSE(blnMoveFile(from, taken));
    EXPECT_EQ(TempProgramFolder::readFile(taken), "old");
    EXPECT_TRUE(blnMoveFile(from, to));
    EXPECT_EQ(TempProgramFolder::readFile(to), "new");
    EXPECT_FALSE(fs::exists(from));
    // The source has moved away, so there is nothing left to move although the target name is
    // free.
    EXPECT_FALSE(blnMoveFile(from, temp.folder() + "other.mid"));
}

TEST(FileUtils, WriteTextFileReplacesTheContentAndEndsWithOneLineBreak) {
    TempProgramFolder temp;
    // The old content, 100 characters, is longer than any of the new texts, so a write that failed
    // to cut the file would leave a visible tail of z.
    const std::string path = temp.writeFile("Kirvo.bat", std::string(100, 'z'));
#ifdef _WIN32
    const std::string lineBreak = "\r\n";
#else
    const std::string lineBreak = "\n";
#endif
    // The line break inside the text is converted as well as the one added at the end. An empty
    // text still yields one line break, and UTF-8 bytes pass through unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {"cd /d x\nmml song", "cd /d x" + lineBreak + "mml song" + lineBreak},
        {"", lineBreak},
        {"\xe6\x9b\xb2", "\xe6\x9b\xb2" + lineBreak},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_TRUE(WriteTextFile(path, text)) << text;
        EXPECT_EQ(TempProgramFolder::readFile(path), expected) << text;
    }
    EXPECT_FALSE(WriteTextFile(temp.folder() + "missing" + separatorOf() + "Kirvo.bat", "x"));
}

// A script that holds the bytes already is not made anew: its time stamp
// stays. Different bytes, even of the same length, replace it.
TEST(FileUtils, WriteTextFileLeavesAFileThatHoldsTheBytesAlready) {
    TempProgramFolder temp;
    const std::string path = temp.writeFile("Kirvo.sh", "");
    ASSERT_TRUE(WriteTextFile(path, "mml song"));
    // The stamp as the file system keeps it (Windows rounds to 100 ns).
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(24));
    const auto old = fs::last_write_time(path);
    const std::string written = TempProgramFolder::readFile(path);

    EXPECT_TRUE(WriteTextFile(path, "mml song"));
    EXPECT_EQ(fs::last_write_time(path), old);
    EXPECT_EQ(TempProgramFolder::readFile(path), written);

    // Still 8 characters, with only the last one different: comparing sizes would miss it.
    EXPECT_TRUE(WriteTextFile(path, "mml sonG"));
    EXPECT_NE(fs::last_write_time(path), old);
    // The text has 8 bytes, so substr(8) of the earlier content is just the line break of this
    // platform.
    EXPECT_EQ(TempProgramFolder::readFile(path), "mml sonG" + written.substr(8));  // the same line break

    // A long script is compared part by part, to its last byte.
    const std::string longScript(200000, 'x');
    ASSERT_TRUE(WriteTextFile(path, longScript));
    // The write just made has set a new stamp, so the old one is put back before the same bytes
    // are written again.
    fs::last_write_time(path, old);
    EXPECT_TRUE(WriteTextFile(path, longScript));
    EXPECT_EQ(fs::last_write_time(path), old);
    // 199999 times x and then y: the length is the same and the first difference is the last
    // character of the text, so a comparison that stopped early would keep the old file.
    EXPECT_TRUE(WriteTextFile(path, longScript.substr(1) + "y"));
    EXPECT_NE(fs::last_write_time(path), old);
    EXPECT_EQ(TempProgramFolder::readFile(path), longScript.substr(1) + "y" + written.substr(8));
}

#ifndef _WIN32
// A full disk (here: a file-size limit, EFBIG) leaves the old script and the
// old backup whole, no temporary beside them, and says why.
TEST(FileUtils, WritesThatDoNotFitKeepTheOldFileAndSayWhy) {
    TempProgramFolder temp;
    const std::string script = temp.writeFile("Kirvo.sh", "old script\n");
    const std::string from = temp.writeFile("cfg/a.ini", std::string(100000, 'n'));
    const std::string backup = temp.writeFile("cfg/a.txt", "old backup\n");
    struct Case {
        const char* name;
        std::function<FileResult()> write;
        std::string file, old;
    };
    // Both sources are 100000 bytes long, far above the limit of 4096 set below, so neither write
    // can be completed.
    const Case cases[] = {
        {"script", [&] { return WriteTextFile(script, std::string(100000, 'x')); }, script, "old script\n"},
        {"backup", [&] { return CopyFileAtomically(from, backup); }, backup, "old backup\n"},
    };
    for (const Case& c : cases) {
        // The limit holds for a whole process, so the write runs in a child and the test itself
        // can go on writing files. The error number comes back as the exit code of the child.
        const int status = test::inChildWithFileSizeLimit(4096, true, c.write);
        ASSERT_TRUE(WIFEXITED(status)) << c.name;
        EXPECT_EQ(WEXITSTATUS(status), EFBIG) << c.name;
        EXPECT_EQ(TempProgramFolder::readFile(c.file), c.old) << c.name;
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(temp.folder())) {
        names.push_back(entry.path().filename().string());
    }
    // A folder is listed in no fixed order, hence the sort; capitals come before small letters. A
    // temporary file left behind would show up as an extra name.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Kirvo.sh", "a.ini", "a.txt", "cfg"}));

    // Without the limit the same copy succeeds, so it was the limit that made it fail above. A
    // missing source is reported by its own error and not as a plain failure.
    ASSERT_TRUE(CopyFileAtomically(from, backup));
    EXPECT_EQ(TempProgramFolder::readFile(backup), std::string(100000, 'n'));
    EXPECT_EQ(CopyFileAtomically(temp.path("cfg/none.ini"), backup).error(), std::errc::no_such_file_or_directory);
}
#endif

TEST(FileUtils, NewTempNameTakesTheFirstFreeNumber) {
    TempProgramFolder temp;
    const std::string folder = temp.folder();
    EXPECT_EQ(NewTempName(folder), folder + "MML000");
    temp.writeFile("MML000", "");
    temp.writeFile("MML002", "");
    // 000 and 002 are taken, so the gap at 001 is used; the search does not simply go on after the
    // highest number.
    EXPECT_EQ(NewTempName(folder), folder + "MML001");
}

TEST(FileUtils, NewTempNameGivesTheLastCandidateWhenAllAreTaken) {
    TempProgramFolder temp;
    for (int n = 0; n <= 999; ++n) {
        // Adding 1000 and dropping the first digit pads with zeros: 7 becomes 1007 and then 007.
        const std::string digits = std::to_string(1000 + n).substr(1);
        temp.writeFile("MML" + digits, "");
    }
    // This name is taken as well, so a caller cannot rely on the result being free.
    EXPECT_EQ(NewTempName(temp.folder()), temp.folder() + "MML999");
}

TEST(FileUtils, FileLengthOfFilesOnly) {
    TempProgramFolder temp;
    EXPECT_EQ(FileLength(temp.writeFile("song.mid", "12345")), 5u);
    EXPECT_EQ(FileLength(temp.writeFile("empty.mid", "")), 0u);
    // No value means "not a file", which keeps a folder or a missing file apart from an empty file
    // with its length of 0.
    EXPECT_EQ(FileLength(temp.folder()), std::nullopt);
    EXPECT_EQ(FileLength(temp.folder() + "missing.mid"), std::nullopt);
}

TEST(FileUtils, ModificationTimeHasTheFileSystemsFullResolution) {
    TempProgramFolder temp;
    const std::string path = temp.writeFile("song.mml", "a");
    EXPECT_EQ(FileModificationTime(temp.folder() + "missing.mml"), std::nullopt);
#ifndef _WIN32
    // A stamp set to the nanosecond comes back to the nanosecond, counted from 1970.
    const timespec times[2] = {{1700000000, 123456789}, {1700000000, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    // 1700000000 seconds times 10^9 plus 123456789 nanoseconds; a time rounded to microseconds
    // would end in 000.
    EXPECT_EQ(FileModificationTime(path), 1700000000123456789LL);
#else
    // A stamp set to the 100 ns step comes back to it, counted from 1970.
    const HANDLE file = ::CreateFileW(platform::toWide(path).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // FILETIME counts steps of 100 ns from 1601; the first number is the distance to 1970. The
    // second times 100 is the 1700000000123456700 expected below.
    const std::uint64_t steps = 116444736000000000ULL + 17000000001234567ULL;
    // The structure holds the count in two halves of 32 bits, the low one first.
    FILETIME stamp{static_cast<DWORD>(steps & 0xFFFFFFFFu), static_cast<DWORD>(steps >> 32)};
    const BOOL set = ::SetFileTime(file, nullptr, nullptr, &stamp);
    ::CloseHandle(file);
    // Asserted after the handle is closed, so a failure does not leave the file open.
    ASSERT_TRUE(set);
    EXPECT_EQ(FileModificationTime(path), 1700000000123456700LL);
#endif
    // Two saves a few milliseconds apart must be told apart by watch mode.
    WriteTextFile(path, "first");
    const auto first = FileModificationTime(path);
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    WriteTextFile(path, "second");
    const auto second = FileModificationTime(path);
    // Both times must be present before the comparison below may dereference them.
    ASSERT_TRUE(first && second);
    EXPECT_LT(*first, *second);
}

TEST(FileUtils, SpecialFoldersByNumber) {
    std::string path = "stale";
    // A number no shell knows.
    EXPECT_EQ(GetSpecialFolder(0x7FFF, path), 2);
    EXPECT_EQ(path, "");
    EXPECT_EQ(SpecialFolder(0x7FFF), "");
    const std::string desktop = SpecialFolder(0);
    // A machine without a desktop folder is allowed for: an empty path has to go with 2 and a
    // found one with 0, and both functions must agree on the path.
    EXPECT_EQ(GetSpecialFolder(0, path), desktop.empty() ? 2 : 0);
    EXPECT_EQ(path, desktop);
}

}  // namespace
}  // namespace kirvo
