/*
 * Checks creating, deleting and locating configuration files against real files in a temporary
 * program folder. The functions under test take a name but no folder, so a TempProgramFolder has
 * to be alive whenever one is called. Each table case gets a fresh one and compares the full list
 * of files, which also catches a file written or removed in the wrong place.
 */
#include "config/config_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_program_folder.h"

namespace kirvo::config {
namespace {

namespace fs = std::filesystem;

// Every file under the program folder, relative to it, sorted.
std::vector<std::string> filesUnder(const test::TempProgramFolder& home) {
    std::vector<std::string> files;
    const fs::path root(home.folder());
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // Folders are left out, so a bare cfg folder counts as nothing. generic_string() gives "/"
        // on each platform, as the expected names have it.
        if (entry.is_regular_file()) files.push_back(entry.path().lexically_relative(root).generic_string());
    }
    // Directory iteration has no fixed order, so the lists are only comparable once sorted.
    std::sort(files.begin(), files.end());
    return files;
}

TEST(ConfigFiles, NewCreatesOneEmptyLineInsideCfgOrSaysWhyNot) {
    using R = NewConfiguration;
    struct Case {
        std::string typed;
        std::string created;  // "" for none
        NewConfiguration result;
    };
    // Separators are replaced before the name is judged: C:\x becomes C__x, and ../x becomes .._x,
    // which still begins with a dot and is refused. The longest allowed name and one byte more
    // mark the limit.
    const Case cases[] = {
        {"tune", "cfg/tune.ini", R::Created},
        {"a/b", "cfg/a_b.ini", R::Created},
        {"/", "cfg/_.ini", R::Created},
        {":", "cfg/_.ini", R::Created},
        {"x/../y", "cfg/x_.._y.ini", R::Created},
        {"C:\\x", "cfg/C__x.ini", R::Created},
        {"a,b;c", "cfg/a_b_c.ini", R::Created},
        {" lead", "cfg/ lead.ini", R::Created},
        {std::string(kMaxConfigurationNameBytes, 'n'),
         "cfg/" + std::string(kMaxConfigurationNameBytes, 'n') + ".ini", R::Created},
        // No list shows a file whose name begins with ".".
        {"../x", "", R::Hidden},
        {"..\\..\\x", "", R::Hidden},
        {"..", "", R::Hidden},
        {".", "", R::Hidden},
        {".hidden", "", R::Hidden},
        {std::string(kMaxConfigurationNameBytes + 1, 'n'), "", R::TooLong},
        {std::string(300, 'n'), "", R::TooLong},
        {"  ", "", R::Blank},
        {"\t", "", R::Blank},
        {"", "", R::NoName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        test::TempProgramFolder home;
        EXPECT_EQ(createConfiguration(c.typed), c.result);
        if (c.created.empty()) {
            EXPECT_EQ(filesUnder(home), std::vector<std::string>{});
        } else {
            EXPECT_EQ(filesUnder(home), std::vector<std::string>{c.created});
            EXPECT_EQ(test::TempProgramFolder::readFile(home.folder() + c.created), "\r\n");
        }
    }
}

TEST(ConfigFiles, NewLeavesAnExistingConfigurationAlone) {
    test::TempProgramFolder home;
    const std::string file = home.writeFile("cfg/a_b.ini", "[Script]\r\nLine=0\r\n");
    // a/b is cleaned to a_b, so the clash is found with the cleaned name and not the typed one.
    EXPECT_EQ(createConfiguration("a/b"), NewConfiguration::Exists);
    EXPECT_EQ(test::TempProgramFolder::readFile(file), "[Script]\r\nLine=0\r\n");
    // A folder that holds the name counts as existing too.
    fs::create_directories(home.folder() + "cfg/dir.ini");
    EXPECT_EQ(createConfiguration("dir"), NewConfiguration::Exists);
}

TEST(ConfigFiles, DeleteRemovesOnlyAFileDirectlyInsideCfg) {
    struct Case {
        std::string selector;
        bool deletesTarget;
    };
    const Case cases[] = {
        {"a", true},
        {"a,b", true},  // as listed: not cleaned
        {"..", true},   // cfg/...ini is a plain name inside cfg/
        {"../x", false},
        {"../cfg/a", false},
        {"sub/b", false},
        {"..\\x", false},
        {std::string("a\0", 2), false},
        {"dir", false},  // a folder named dir.ini
        {"missing", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        test::TempProgramFolder home;
        // Files that a careless path would hit: x.ini through "../x", cfg/sub/b.ini through
        // "sub/b", and cfg/a if the path were cut at the null character of "a\0".
        const std::vector<std::string> kept = {"cfg/a", "cfg/sub/b.ini", "x.ini"};
        for (const std::string& f : kept) home.writeFile(f, "keep");
        fs::create_directories(home.folder() + "cfg/dir.ini");
        const std::string target = "cfg/" + c.selector + ".ini";
        if (c.deletesTarget) home.writeFile(target, "go");
        const std::vector<std::string> before = filesUnder(home);

        deleteConfiguration(c.selector);
        std::vector<std::string> expected = before;
        // Only the target may disappear; for the refused selectors the list has to stay exactly as
        // it was.
        if (c.deletesTarget) std::erase(expected, target);
        EXPECT_EQ(filesUnder(home), expected);
        EXPECT_TRUE(fs::is_directory(home.folder() + "cfg/dir.ini"));
    }
}

TEST(ConfigFiles, TheFileOfASelectorIsTheCleanedNameInCfg) {
    test::TempProgramFolder home;
    const char sep = static_cast<char>(fs::path::preferred_separator);
    // Unlike deletion, which takes "a,b" as it stands, this path is built from the cleaned name.
    EXPECT_EQ(configurationFileOf("a,b;c/d"), home.folder() + "cfg" + sep + "a_b_c_d.ini");
}

}  // namespace
}  // namespace kirvo::config
