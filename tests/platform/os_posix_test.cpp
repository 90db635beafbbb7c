/*
 * Checks what the operating system queries answer on POSIX: paths, stored names, user folders,
 * environment variables and file properties. The tests build real entries in a temporary folder,
 * or point environment variables into it, then compare the answers. An empty string is the common
 * answer for something that does not exist or has no meaning here. The user folder tests share a
 * fixture that redirects HOME and XDG_CONFIG_HOME, so the settings of the person running them play
 * no part.
 */
#ifndef _WIN32

#include "platform/os.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/scoped_env.h"
#include "support/temp_program_folder.h"

namespace kirvo::platform {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;
using test::TempProgramFolder;

TEST(OsPosix, ExecutablePathIsThisTestProgram) {
    const std::string path = executablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    // Tied to the name of the test binary; renaming that target means changing this too.
    EXPECT_EQ(fs::path(path).filename(), "kirvo_core_tests");
    EXPECT_TRUE(fs::is_regular_file(path));
}

TEST(OsPosix, NoShortNamesAndTheWindowsFolderIsUsrBin) {
    TempProgramFolder temp;
    EXPECT_EQ(shortPathName(temp.writeFile("Long Name.mml", "x")), "");
    EXPECT_EQ(windowsFolder(), "/usr/bin");
}

TEST(OsPosix, StoredEntryNameIsTheLastComponentOfAnExistingEntry) {
    TempProgramFolder temp;
    const std::string file = temp.writeFile("Dir/Song.MML", "x");
    const std::string dir = temp.folder() + "Dir";
    const std::string dangling = temp.folder() + "Dangling";
    // The target is not created, so a lookup that followed the link would find nothing.
    ASSERT_EQ(::symlink((temp.folder() + "nowhere").c_str(), dangling.c_str()), 0);

    // Path and expected name, where an empty name means no such entry. Trailing slashes are
    // dropped for a folder but make the path of a file invalid.
    const std::pair<std::string, std::string> cases[] = {
        {file, "Song.MML"},
        {dir, "Dir"},
        {dir + "/", "Dir"},
        {dir + "//", "Dir"},
        {dangling, "Dangling"},  // the link itself is an entry
        {temp.folder() + "Dir/song.mml", ""},  // case counts
        {temp.folder() + "missing", ""},
        {file + "/", ""},  // a file is not a folder
        {"/", "/"},
        {"", ""},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(storedEntryName(path), expected) << path;
}

class OsPosixUserFolders : public ::testing::Test {
protected:
    // Declared first because the two variables below take their values from it; it is also
    // destroyed last, after they are gone.
    TempProgramFolder temp;
    // No test here creates this folder, so the answers below must not depend on its existence.
    ScopedEnv homeVariable{"HOME", temp.folder() + "home"};
    ScopedEnv configVariable{"XDG_CONFIG_HOME", temp.folder() + "config"};

    // The file lies in the folder that XDG_CONFIG_HOME names, which is where the lookup has to
    // search.
    void writeUserDirs(const std::string& content) const { temp.writeFile("config/user-dirs.dirs", content); }
};

TEST_F(OsPosixUserFolders, DesktopAndDocumentsDefaultBelowHome) {
    const std::string home = temp.folder() + "home";
    // Number 0 is the desktop and 5 the documents folder; 7 has no counterpart and gives an empty
    // string. No user-dirs.dirs exists in this test, so the defaults apply.
    EXPECT_EQ(specialFolderPath(0), home + "/Desktop");
    EXPECT_EQ(specialFolderPath(5), home + "/Documents");
    EXPECT_EQ(specialFolderPath(7), "");
}

TEST_F(OsPosixUserFolders, UserDirsFileNamesTheFolders) {
    // The later of two desktop lines wins, even when indented. XDG_DESKTOP_DIRX merely begins with
    // the key and must not match. $HOME is expanded and an escaped quote becomes a plain one.
    writeUserDirs(
        "# written by the desktop\n"
        "XDG_DESKTOP_DIR=\"$HOME/Old Desk\"\n"
        "  XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
        "XDG_DESKTOP_DIRX=\"/wrong\"\n"
        "XDG_DOCUMENTS_DIR=\"/data/my \\\"docs\\\"\"\n");
    EXPECT_EQ(specialFolderPath(0), temp.folder() + "home/Schreibtisch");
    EXPECT_EQ(specialFolderPath(5), "/data/my \"docs\"");
}

TEST_F(OsPosixUserFolders, UnusableUserDirsValuesFallBackToTheDefault) {
    // A relative path is refused, and $HOMEWORK is another variable that only begins like $HOME,
    // so expanding it by prefix would be wrong.
    writeUserDirs("XDG_DESKTOP_DIR=\"relative/desk\"\nXDG_DOCUMENTS_DIR=\"$HOMEWORK/docs\"\n");
    EXPECT_EQ(specialFolderPath(0), temp.folder() + "home/Desktop");
    EXPECT_EQ(specialFolderPath(5), temp.folder() + "home/Documents");
}

TEST_F(OsPosixUserFolders, UserConfigurationFolderFollowsXdgConfigHome) {
    EXPECT_EQ(userConfigurationFolder(), temp.folder() + "config");
    {
        // A relative value counts as unset.
        ScopedEnv relative("XDG_CONFIG_HOME", std::string("relative/config"));
        EXPECT_EQ(userConfigurationFolder(), temp.folder() + "home/.config");
    }
    ScopedEnv unset("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(userConfigurationFolder(), temp.folder() + "home/.config");
}

TEST(OsPosix, EnvironmentVariable) {
    ScopedEnv set("KIRVO_TEST_VARIABLE", std::string("a value"));
    EXPECT_EQ(environmentVariable("KIRVO_TEST_VARIABLE"), "a value");
    // Removes the variable; unset and empty look the same to the caller.
    ScopedEnv unset("KIRVO_TEST_VARIABLE", std::nullopt);
    EXPECT_EQ(environmentVariable("KIRVO_TEST_VARIABLE"), "");
}

TEST(OsPosix, ExecutableFilesAreRegularFilesWithExecutePermission) {
    TempProgramFolder temp;
    const std::string script = temp.writeFile("tool.sh", "#!/bin/sh\n");
    const std::string plain = temp.writeFile("notes.txt", "text");
    const std::string folder = temp.folder() + "folder";
    const std::string link = temp.folder() + "link";
    // Set explicitly, so the outcome does not depend on the umask.
    fs::permissions(script, fs::perms(0755));
    fs::permissions(plain, fs::perms(0644));
    fs::create_directory(folder);
    // On a folder the execute bits mean that it may be entered, so they must not make it a
    // program.
    fs::permissions(folder, fs::perms(0755));
    ASSERT_EQ(::symlink(script.c_str(), link.c_str()), 0);

    EXPECT_TRUE(isExecutableFile(script));
    // The link is followed, and its target decides.
    EXPECT_TRUE(isExecutableFile(link));
    EXPECT_FALSE(isExecutableFile(plain));
    EXPECT_FALSE(isExecutableFile(folder));
    EXPECT_FALSE(isExecutableFile(temp.folder() + "missing"));
}

TEST(OsPosix, WritableFolderAndHiddenEntries) {
    TempProgramFolder temp;
    EXPECT_TRUE(isWritableFolder(temp.folder()));
    EXPECT_FALSE(isWritableFolder(temp.writeFile("file", "x")));
    EXPECT_FALSE(isWritableFolder(temp.folder() + "missing"));

    // These paths need not exist: the name alone decides. A trailing slash is ignored, a dot in a
    // parent folder does not count, and "/" has no name to begin with one.
    EXPECT_TRUE(isHiddenEntry("/home/me/.profile"));
    EXPECT_TRUE(isHiddenEntry("/home/me/.config/"));
    EXPECT_FALSE(isHiddenEntry("/home/.me/profile"));
    EXPECT_FALSE(isHiddenEntry("song.mml"));
    EXPECT_FALSE(isHiddenEntry("/"));
}

}  // namespace
}  // namespace kirvo::platform

#endif
