// The Win32 side of the OS port, run under Windows or Wine.
#ifdef _WIN32

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/fs_path.h"
#include "platform/os.h"
#include "platform/text.h"
#include "support/temp_program_folder.h"

namespace kirvo::platform {
namespace {

namespace fs = std::filesystem;

// Joins the two parts as they are, so the folder has to end with a separator. Returns the full
// path.
std::string createFile(const std::string& folder, const std::string& name) {
    const std::string full = folder + name;
    // The stream is a temporary, so the file is written and closed when the statement ends.
    std::ofstream(toFsPath(full)) << "x";
    return full;
}

bool existsOnDisk(const std::string& path) {
    return fs::exists(toFsPath(path));
}

// Sets a variable for one test and puts the old value back afterwards.
class ScopedVariable {
public:
    // Keeps the pointer to the name, not a copy, so the name has to outlive the object; the
    // callers pass literals. A null value removes the variable.
    ScopedVariable(const wchar_t* name, const wchar_t* value) : name_(name) {
        wchar_t buffer[4096];
        const DWORD length = ::GetEnvironmentVariableW(name, buffer, 4096);
        // The call returns 0 for an unset variable and the needed size when the buffer is too
        // small, so only a length from 1 to 4095 describes a complete value in the buffer.
        if (length > 0 && length < 4096) previous_ = std::wstring(buffer, length);
        ::SetEnvironmentVariableW(name, value);
    }
    // A null value deletes the variable, which restores the state of one that was not set before.
    ~ScopedVariable() { ::SetEnvironmentVariableW(name_, previous_ ? previous_->c_str() : nullptr); }
    // A copy would restore the old value a second time, at the wrong moment.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const wchar_t* name_;
    // Empty when there was no value to keep; the destructor then deletes the variable.
    std::optional<std::wstring> previous_;
};

TEST(OsWin32, ShortNameOfALongNameWithABlankExistsAndLeadsBack) {
    test::TempProgramFolder temp;
    const std::string folder = temp.path("Long Folder Name\\");
    fs::create_directories(toFsPath(folder));
    const std::string file = createFile(folder, "long file name.mml");

    const std::string shortForm = shortPathName(file);
    ASSERT_FALSE(shortForm.empty());
    // The tilde marks a generated 8.3 name, so the volume under the temporary folder has to create
    // such names for this test to pass.
    EXPECT_NE(shortForm.find('~'), std::string::npos) << shortForm;
    EXPECT_EQ(shortForm.find(' '), std::string::npos) << shortForm;
    EXPECT_TRUE(existsOnDisk(shortForm)) << shortForm;
    // The short form has to lead back to the same entry with its long name.
    EXPECT_EQ(storedEntryName(shortForm), "long file name.mml");

    // A trailing separator stays.
    const std::string shortFolder = shortPathName(folder);
    ASSERT_FALSE(shortFolder.empty());
    EXPECT_EQ(shortFolder.back(), '\\');

    // Short names are stored with the entry, so a missing file has none.
    EXPECT_EQ(shortPathName(folder + "missing file.mml"), "");
    EXPECT_EQ(shortPathName(""), "");
}

TEST(OsWin32, StoredEntryNameGivesTheTrueCase) {
    test::TempProgramFolder temp;
    const std::string folder = temp.folder();
    createFile(folder, "MixedCase.TXT");
    fs::create_directories(toFsPath(folder + "SubFolder"));

    // The question differs from the entry in case, so the expected answer can only come from the
    // disk.
    EXPECT_EQ(storedEntryName(folder + "mixedcase.txt"), "MixedCase.TXT");
    EXPECT_EQ(storedEntryName(folder + "SUBFOLDER\\"), "SubFolder");
    EXPECT_EQ(storedEntryName(folder + "missing.txt"), "");
    // A pattern must not stand for whatever entry it happens to match.
    EXPECT_EQ(storedEntryName(folder + "mixed*"), "");
    // Taken as a wildcard, the question mark would match MixedCase.TXT.
    EXPECT_EQ(storedEntryName(folder + "MixedCase.TX?"), "");
    // A drive root is not an entry in a parent folder and so has no stored name.
    EXPECT_EQ(storedEntryName("C:\\"), "");
}

TEST(OsWin32, NamesOutsideAsciiSurviveTheRoundTrip) {
    test::TempProgramFolder temp;
    // UTF-8 spelled as bytes, so the name does not depend on the encoding the compiler assumes for
    // the source.
    const std::string name = "\xE6\xA5\xBD\xE8\xAD\x9C \xC3\xA9t\xC3\xA9.mml";  // 楽譜 été.mml
    const std::string file = createFile(temp.folder(), name);
    ASSERT_TRUE(existsOnDisk(file));
    // Upper-casing turns at least .mml into .MML, so returning the last part of the argument would
    // fail here.
    EXPECT_EQ(storedEntryName(toUpperAscii(file)), name);
    const std::string shortForm = shortPathName(file);
    ASSERT_FALSE(shortForm.empty());
    EXPECT_TRUE(existsOnDisk(shortForm)) << shortForm;

    // The same characters in UTF-16; the query has to hand them back as UTF-8.
    ScopedVariable variable(L"KIRVO_TEST_VALUE", L"\x697D\x8B5C \x00E9");
    EXPECT_EQ(environmentVariable("KIRVO_TEST_VALUE"), "\xE6\xA5\xBD\xE8\xAD\x9C \xC3\xA9");
}

TEST(OsWin32, EnvironmentVariableIsEmptyWhenUnset) {
    ScopedVariable variable(L"KIRVO_TEST_UNSET", nullptr);
    EXPECT_EQ(environmentVariable("KIRVO_TEST_UNSET"), "");
    EXPECT_EQ(environmentVariable(""), "");
}

TEST(OsWin32, WindowsFolderExistsWithoutTrailingSeparator) {
    const std::string folder = windowsFolder();
    // More than three characters rules out a bare root such as C:\.
    ASSERT_GT(folder.size(), 3u);
    EXPECT_NE(folder.back(), '\\');
    EXPECT_TRUE(fs::is_directory(toFsPath(folder))) << folder;
    // Compared as text, so the spelling and the case have to agree with the variable as well.
    EXPECT_EQ(folder, environmentVariable("windir"));
}

TEST(OsWin32, SpecialFoldersByNumber) {
    for (const int number : {0, 5}) {
        const std::string folder = specialFolderPath(number);
        EXPECT_FALSE(folder.empty()) << number;
        EXPECT_TRUE(fs::is_directory(toFsPath(folder))) << number << ": " << folder;
    }
    // A number without a folder gives an empty string, not some default.
    EXPECT_EQ(specialFolderPath(0x7FFF), "");
    const std::string configuration = userConfigurationFolder();
    EXPECT_TRUE(fs::is_directory(toFsPath(configuration))) << configuration;
}

TEST(OsWin32, ExecutablePathIsTheRunningExe) {
    const std::string path = executablePath();
    // Ignores case because the extension may be written either way on disk.
    EXPECT_TRUE(endsWithNoCase(path, ".exe")) << path;
    EXPECT_TRUE(fs::is_regular_file(toFsPath(path))) << path;
}

TEST(OsWin32, ExecutableFilesFollowPathExt) {
    test::TempProgramFolder temp;
    const std::string folder = temp.folder();
    for (const char* name : {"run.bat", "tool.exe", "UPPER.EXE", "notes.txt", "noext", "script.cmd.txt"}) {
        createFile(folder, name);
    }
    // Has a matching extension but is a folder, so the extension alone must not decide.
    fs::create_directories(toFsPath(folder + "folder.exe"));

    struct Case {
        const wchar_t* pathExt;  // nullptr: PATHEXT unset
        const char* name;
        bool executable;
    };
    // With PATHEXT unset a built-in list applies. A set value replaces that list: with ".TXT; .JS"
    // notes.txt is executable and tool.exe is not. Case and the blank after a semicolon do not
    // matter, and empty parts as in ";;.bat;" are skipped.
    const Case cases[] = {
        {nullptr, "run.bat", true},         {nullptr, "tool.exe", true},
        {nullptr, "UPPER.EXE", true},       {nullptr, "notes.txt", false},
        {nullptr, "noext", false},          {nullptr, "script.cmd.txt", false},
        {nullptr, "folder.exe", false},     {nullptr, "missing.exe", false},
        {L".TXT; .JS", "notes.txt", true},  {L".TXT; .JS", "tool.exe", false},
        {L";;.bat;", "run.bat", true},
    };
    for (const Case& c : cases) {
        // Lives for one case and is undone before the next, so a list from one row does not leak
        // into another.
        ScopedVariable variable(L"PATHEXT", c.pathExt);
        EXPECT_EQ(isExecutableFile(folder + c.name), c.executable)
            << c.name << " with PATHEXT " << (c.pathExt ? "set" : "unset");
    }
}

TEST(OsWin32, WritableFolderProbeLeavesNothingBehind) {
    test::TempProgramFolder temp;
    const std::string folder = temp.path("probe");
    fs::create_directories(toFsPath(folder));
    const std::string file = createFile(temp.folder(), "plain.txt");

    EXPECT_TRUE(isWritableFolder(folder));
    EXPECT_TRUE(isWritableFolder(folder + "\\"));
    // Has to follow the two probes: whatever they created to test the folder must be gone again.
    EXPECT_TRUE(fs::is_empty(toFsPath(folder)));
    // A file is no folder, even where it could be written to.
    EXPECT_FALSE(isWritableFolder(file));
    EXPECT_FALSE(isWritableFolder(folder + "\\missing"));
    EXPECT_FALSE(isWritableFolder(""));
}

TEST(OsWin32, HiddenAndSystemEntries) {
    test::TempProgramFolder temp;
    const std::string plain = createFile(temp.folder(), "plain.txt");
    const std::string hidden = createFile(temp.folder(), "hidden.txt");
    const std::string system = createFile(temp.folder(), "system.txt");
    // The call replaces the whole set of attributes, so this file is hidden but not a system file
    // and the next one the reverse: either attribute alone has to be enough.
    ASSERT_TRUE(::SetFileAttributesW(toFsPath(hidden).c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(::SetFileAttributesW(toFsPath(system).c_str(), FILE_ATTRIBUTE_SYSTEM));

    EXPECT_FALSE(isHiddenEntry(plain));
    EXPECT_TRUE(isHiddenEntry(hidden));
    EXPECT_TRUE(isHiddenEntry(system));
    // A missing entry has no attributes, and the failed query must not be read as hidden.
    EXPECT_FALSE(isHiddenEntry(temp.folder() + "missing.txt"));
}

}  // namespace
}  // namespace kirvo::platform

#endif  // _WIN32
