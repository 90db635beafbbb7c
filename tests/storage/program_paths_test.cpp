/*
 * Checks how the program finds its own folder, its settings and its configuration files, and how
 * it lists, deduplicates and sorts names. The path tests mostly build a real tree in a temporary
 * folder and compare whole strings, so a missing or doubled separator fails them. The list helpers
 * are checked on literal tables and, for the sort, against std::sort. Some tests change
 * process-wide state, namely KIRVO_HOME, the legacy code page or the working folder, and it has to
 * be put back before the next test runs.
 */
#include "storage/program_paths.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <filesystem>
#include <random>

#include "platform/legacy_text.h"
#include "platform/os.h"
#include "storage/ini_store.h"
#include "storage/paths.h"
#include "support/scoped_env.h"
#include "support/temp_program_folder.h"

namespace kirvo {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;
using test::TempProgramFolder;
using Strings = std::vector<std::string>;

// A std::string rather than a char, so that an expression such as "other" + sep + "bin"
// concatenates; a literal plus a char would be pointer arithmetic.
const std::string sep(1, separatorOf());

TEST(ProgramPaths, KirvoHomeGivesTheFolderWithOneTrailingSeparator) {
    TempProgramFolder temp;
    const std::string folder = temp.folder();
    const std::string bare = RemoveBackslash(folder);
    // Both spellings of the variable, without and with the final separator, must give the same
    // folder, because the other paths are built by appending straight to it.
    for (const std::string& home : {bare, folder}) {
        ScopedEnv env("KIRVO_HOME", home);
        EXPECT_EQ(ProgramFolder(), folder) << home;
        EXPECT_EQ(SettingsFilePath(), folder + "Kirvo.ini");
        EXPECT_EQ(ConfigurationFile("PMD"), folder + "cfg" + sep + "PMD.ini");
    }
}

#ifndef _WIN32
// cfg/テスト.ini copied from Windows without renaming: its name is Shift_JIS
// bytes. It is listed as テスト and found by that name; a file of the UTF-8
// name, when there is one, comes first.
TEST(ProgramPaths, AConfigurationNamedInTheCodePageIsFoundByTheNameItShows) {
    const std::string test = "\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88";
    // The second byte of each pair (0x65, 0x58, 0x67) is also an ASCII letter, so the name only
    // reads correctly when the bytes are taken in pairs.
    const std::string testSjis = "\x83\x65\x83\x58\x83\x67";
    TempProgramFolder temp;
    ScopedEnv env("KIRVO_HOME", temp.folder());
    // This choice outlives the test's objects, so the last line of the test resets it by hand. The
    // checks between are EXPECT, not ASSERT, so that a failed one still reaches the reset.
    platform::chooseLegacyText(932, true);
    const std::string legacyFile = temp.writeFile("cfg/" + testSjis + ".ini", "[Option]\r\n");
    EXPECT_EQ(ConfigurationNameShown(testSjis), test);
    // A name that is already UTF-8 passes through unchanged, so converting a shown name again does
    // no harm.
    EXPECT_EQ(ConfigurationNameShown(test), test);
    EXPECT_EQ(ConfigurationNameShown("mml"), "mml");
    // Must run before the UTF-8 file is written below, since that file would then be found first.
    EXPECT_EQ(ConfigurationFile(test), legacyFile);
    // A name the code page lacks (U+00E9) is never mapped to a "?" file.
    temp.writeFile("cfg/caf?.ini", "");
    // With no file to match, the answer is still the path under the UTF-8 name, even though
    // "caf?.ini" exists.
    EXPECT_EQ(ConfigurationFile("caf\xc3\xa9"), temp.path("cfg/caf\xc3\xa9.ini"));
    const std::string utf8File = temp.writeFile("cfg/" + test + ".ini", "");
    EXPECT_EQ(ConfigurationFile(test), utf8File);
    platform::chooseLegacyText(platform::kAnsiCodePage, false);
}
#endif

TEST(ProgramPaths, WithoutKirvoHomeTheWritableExecutableFolderIsUsed) {
    ScopedEnv env("KIRVO_HOME", std::nullopt);
    const std::string executableFolder = FolderOf(platform::executablePath());
    // A precondition, hence ASSERT: in a folder that is not writable the choice could fall to the
    // user folder, and the next check would fail for an unrelated reason.
    ASSERT_TRUE(platform::isWritableFolder(executableFolder));  // the build tree
    EXPECT_EQ(ProgramFolder(), executableFolder);
}

TEST(ProgramPaths, ProgramFolderChoiceFallsBackToTheUserFolder) {
    TempProgramFolder temp;
    const std::string user = temp.folder() + "config";
    const std::string exe = temp.folder() + "bin";
    struct Case {
        std::string home;
        std::string executableFolder;
        bool writable;
        std::string userFolder;
        std::string expected;
    };
    // In order of preference: a given home wins; then the executable folder if writable; then
    // "kirvo" inside the user folder. Without a user folder, the executable folder is used even
    // when not writable, and with nothing to go on the result is empty rather than a lone
    // separator.
    const Case cases[] = {
        {"/opt/kirvo", exe, true, user, "/opt/kirvo" + sep},
        {"", exe, true, user, exe + sep},
        {"", exe, false, user, user + sep + "kirvo" + sep},
        {"", "", false, user, user + sep + "kirvo" + sep},
        {"", exe, false, "", exe + sep},
        {"", "", false, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(programFolderFrom(c.home, c.executableFolder, c.writable, c.userFolder), c.expected)
            << c.home << "|" << c.executableFolder << "|" << c.writable << "|" << c.userFolder;
    }
    EXPECT_TRUE(fs::is_directory(user + sep + "kirvo"));  // created on demand
}

TEST(ProgramPaths, AnInstalledExecutableIsKnownByTheDataFolderBesideItsPrefix) {
    TempProgramFolder temp;
    const std::string prefix = temp.folder() + "usr";
    const std::string data = prefix + sep + "share" + sep + "kirvo" + sep;
    fs::create_directories(data);
    fs::create_directories(temp.path("build" + sep + "src"));
    fs::create_directories(temp.path("other" + sep + "bin"));
    fs::create_directories(temp.path("other" + sep + "share" + sep + "doc"));
    // From usr/bin the data folder is one level up and then share/kirvo; from usr/libexec/kirvo it
    // is two levels up. The usr/bin folder is never created here, so the answer rests on the
    // path's shape and on the data folder existing.
    const struct {
        std::string executableFolder;
        std::string expected;
    } cases[] = {
        {prefix + sep + "bin", data},
        {prefix + sep + "bin" + sep, data},
        {prefix + sep + "libexec" + sep + "kirvo", data},
        {prefix + sep + "lib" + sep + "kirvo", ""},    // not where the windowed program lives
        {temp.path("build" + sep + "src"), ""},          // a build tree
        {temp.path("other" + sep + "bin"), ""},          // a bin folder without our data
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(installedDataFolder(c.executableFolder), c.expected) << c.executableFolder;
}

TEST(ProgramPaths, ConfigurationPathReadsTheDefaultOfTheGivenSettingsFile) {
    TempProgramFolder temp;
    // The program's own settings file names another configuration: only the
    // file the caller chose counts.
    temp.writeFile("Kirvo.ini", "[Setting]\nDefault=Other\n");
    const std::string chosen = temp.path("chosen.ini");
    // chosen.ini does not exist yet, so the default name is empty: the full path becomes cfg/.ini,
    // while the bare name is the empty string.
    EXPECT_EQ(ConfigurationPath(true, chosen), temp.folder() + "cfg" + sep + ".ini");
    EXPECT_EQ(ConfigurationPath(false, chosen), "");
    temp.writeFile("chosen.ini", "[Setting]\nDefault=PMD Standard\n");
    EXPECT_EQ(ConfigurationPath(true, chosen), temp.folder() + "cfg" + sep + "PMD Standard.ini");
    EXPECT_EQ(ConfigurationPath(false, chosen), "PMD Standard");
}

class ListFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"b.ini", "a.ini", ".hidden.ini", "notes.txt", "UPPER.INI"}) {
            temp.writeFile(std::string("cfg") + sep + name, "");
        }
        // A folder whose name fits *.ini, to show that matching the pattern is not enough to be
        // listed.
        fs::create_directories(temp.path("cfg" + sep + "folder.ini"));
    }
    // Takes a copy, so the checks depend neither on the order ListFiles returns nor change the
    // list under test.
    static Strings sorted(Strings list) {
        std::sort(list.begin(), list.end());
        return list;
    }
    std::string pattern(const std::string& wildcard) const { return temp.folder() + "cfg" + sep + wildcard; }

    TempProgramFolder temp;
    // Starts non-empty so that a ListFiles that appended, or left the list alone on failure, would
    // be caught.
    Strings list{"stale"};
};

TEST_F(ListFilesTest, ListsMatchingOrdinaryFilesOnly) {
    ASSERT_TRUE(ListFiles(pattern("*.ini"), list, false));
#ifdef _WIN32
    EXPECT_EQ(sorted(list), (Strings{"UPPER.INI", "a.ini", "b.ini"}));
#else
    EXPECT_EQ(sorted(list), (Strings{"a.ini", "b.ini"}));  // case counts on POSIX
#endif
    ASSERT_TRUE(ListFiles(pattern("?.ini"), list, true));
    EXPECT_EQ(sorted(list), (Strings{"a", "b"}));
}

TEST_F(ListFilesTest, NoMatchGivesFalseAndAnEmptyList) {
    EXPECT_FALSE(ListFiles(pattern("*.mml"), list, false));
    EXPECT_TRUE(list.empty());
    // Refilled because the call above emptied it; a missing folder must clear the list just as a
    // pattern without matches does.
    list = {"stale"};
    EXPECT_FALSE(ListFiles(temp.folder() + "missing" + sep + "*.ini", list, false));
    EXPECT_TRUE(list.empty());
}

#ifndef _WIN32
TEST_F(ListFilesTest, LinksCountAsWhatTheyNameAndOtherEntriesNotAtAll) {
    const std::string cfg = temp.folder() + "cfg" + sep;
    fs::create_symlink(cfg + "a.ini", cfg + "to-file.ini");
    fs::create_symlink(cfg + "folder.ini", cfg + "to-folder.ini");
    // The target gone.ini is never created; making a symbolic link does not require its target to
    // exist.
    fs::create_symlink(cfg + "gone.ini", cfg + "dangling.ini");
    fs::create_symlink(cfg + "a.ini", cfg + ".hidden-link.ini");
    ASSERT_EQ(::mkfifo((cfg + "fifo.ini").c_str(), 0600), 0);
    ASSERT_TRUE(ListFiles(pattern("*.ini"), list, false));
    EXPECT_EQ(sorted(list), (Strings{"a.ini", "b.ini", "to-file.ini"}));
    // A pattern without a folder lists the working folder, hidden names left out.
    const fs::path before = fs::current_path();
    fs::current_path(cfg);
    // EXPECT rather than ASSERT, because an early return here would leave the whole process in the
    // temporary folder.
    EXPECT_TRUE(ListFiles("?.ini", list, true));
    fs::current_path(before);
    EXPECT_EQ(sorted(list), (Strings{"a", "b"}));
}
#endif

TEST(GetPathFile2Array, BlanksDuplicatesAndKeepsTheRest) {
    struct Case {
        Strings input;
        bool sort;
        Strings result;
        Strings inputAfter;
    };
    // Duplicates are blanked in place, so the input keeps its length, and the first of equal
    // entries stays. With sorting, the input is ordered first: b, a, b, "" becomes "", a, b, b,
    // and then the second b is blanked. Comparison is case-sensitive, so x and X both survive.
    const Case cases[] = {
        {{"b", "a", "b", ""}, true, {"a", "b"}, {"", "a", "b", ""}},
        {{"b", "a", "b", ""}, false, {"b", "a"}, {"b", "a", "", ""}},
        {{"x", "X", "x", "x"}, false, {"x", "X"}, {"x", "X", "", ""}},
        {{"x", "X", "x", "x"}, true, {"X", "x"}, {"X", "x", "", ""}},
        {{}, true, {}, {}},
        {{"", ""}, false, {}, {"", ""}},
    };
    for (const auto& c : cases) {
        Strings list = c.input;
        EXPECT_EQ(GetPathFile2Array(list, c.sort), c.result) << c.sort;
        EXPECT_EQ(list, c.inputAfter) << c.sort;
    }
}

TEST(GetPathFile2Array, KeepPredicateSeesEachRemainingEntryOnce) {
    // The second "keep1" and the blank are gone before the predicate is asked, so it sees three
    // entries; "drop" is asked about but left out of the result.
    Strings list = {"keep1", "drop", "", "keep2", "keep1"};
    Strings asked;
    const auto result = GetPathFile2Array(list, false, [&](const std::string& entry) {
        asked.push_back(entry);
        // Searching backwards from position 0 can only match at the start, which makes this a
        // prefix test.
        return entry.rfind("keep", 0) == 0;
    });
    EXPECT_EQ(result, (Strings{"keep1", "keep2"}));
    EXPECT_EQ(asked, (Strings{"keep1", "drop", "keep2"}));
}

TEST(ShellSort, OrdersByCharacterCode) {
    Strings list = {"b", "B", "a", ""};
    ShellSort(list);
    EXPECT_EQ(list, (Strings{"", "B", "a", "b"}));

    // Bytes must compare as unsigned: 0xC3 would be negative as a signed char and sort before
    // "ab". Equal entries are both kept, and a prefix comes before the longer string.
    list = {"abc", "ab", "\xc3\xa9", "z", "ab"};
    ShellSort(list);
    EXPECT_EQ(list, (Strings{"ab", "ab", "abc", "z", "\xc3\xa9"}));  // bytes above 127 last
}

TEST(ShellSort, AgreesWithStdSortOnRandomLists) {
    // A fixed seed, with plain remainders instead of a standard distribution, gives the same lists
    // with every standard library, so a failure can be reproduced.
    std::mt19937 random(20240601);
    const std::string alphabet = std::string("aAbB ~") + '\x80' + '\xff';
    // Sizes around the gap sequence 1, 4, 13, 40, 121.
    for (const std::size_t size : {0u, 1u, 2u, 3u, 4u, 5u, 13u, 14u, 40u, 41u, 121u, 122u, 500u}) {
        Strings list(size);
        for (auto& entry : list) {
            // Lengths 0 to 3 over eight characters allow only 585 different strings, so the larger
            // lists contain empty and repeated entries.
            const std::size_t length = random() % 4;
            for (std::size_t i = 0; i < length; ++i) entry += alphabet[random() % alphabet.size()];
        }
        Strings expected = list;
        std::sort(expected.begin(), expected.end());
        ShellSort(list);
        EXPECT_EQ(list, expected) << size;
    }
}

}  // namespace
}  // namespace kirvo
