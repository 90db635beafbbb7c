/*
 * Checks how listed tool files are looked up in a folder and how the result becomes a count and a
 * text. The fixture lays out a small tools folder, and the tests feed the lookup names from a
 * written config or from typed lines. Expected texts are built from string table entries, so
 * rewording an entry does not break them, except for one literal wording in the last test.
 */
#include "pipeline/required_tools.h"

#include <gtest/gtest.h>

#include "pipeline/pipeline_fixture.h"
#include "pipeline/string_table.h"

namespace kirvo {
namespace {

class RequiredToolsTest : public test::PipelineTest {
protected:
    // Present are the files a and lib/drv.dat and the directory folder; b, c and lib/other.dat are
    // left out so that they count as missing.
    RequiredToolsTest() {
        temp_.writeFile("tools/a", "");
        temp_.writeFile("tools/lib/drv.dat", "");
        std::filesystem::create_directories(temp_.path("tools/folder"));
    }
};

TEST_F(RequiredToolsTest, CountsAndNamesTheMissingFiles) {
    struct Case {
        std::optional<std::vector<std::string>> items;
        std::int32_t count;
        std::string text;
    };
    // No list and an empty list both give -1, as distinct from 0 for a list with nothing missing.
    // Missing names are joined by " / " and a blank precedes the message, so "folder" and "" give
    // "folder /  ".
    const Case cases[] = {
        {std::vector<std::string>{"a", "lib/drv.dat"}, 0, LoadResString(501, 0)},
        {std::vector<std::string>{"a", "b", "c"}, 2, "b / c " + LoadResString(502, 0)},
        {std::vector<std::string>{}, -1, LoadResString(500, 0)},
        {std::nullopt, -1, LoadResString(500, 0)},
        // A folder is not a file; an empty item names the folder itself.
        {std::vector<std::string>{"folder", "", "a"}, 2, "folder /  " + LoadResString(502, 0)},
        {std::vector<std::string>{"lib/drv.dat", "lib/other.dat"}, 1, "lib/other.dat " + LoadResString(502, 0)},
    };
    for (const auto& c : cases) {
        test::Config config;
        config.required = c.items;
        const std::string file = writeConfig("mml", config);
        std::string folder = temp_.path("tools/");
        std::string text;
        EXPECT_EQ(RequiredToolsCheck(file, folder, text, 0), c.count) << c.text;
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(RequiredToolsTest, FolderIsCutToTheConsoleFolderAndTextFollowsTheLanguage) {
    test::Config config;
    config.required = std::vector<std::string>{"a", "b"};
    const std::string file = writeConfig("mml", config);
    std::string folder = console();  // the compiler's path, not its folder
    std::string text;
    EXPECT_EQ(RequiredToolsCheck(file, folder, text, kJapaneseOffset), 1);
    EXPECT_EQ(folder, temp_.path("tools/"));
    EXPECT_EQ(text, "b " + LoadResString(502, kJapaneseOffset));

    // Without a config file the count is -1, and a folder that already ends in a slash stays as it
    // was.
    std::string none = temp_.path("tools/");
    EXPECT_EQ(RequiredToolsCheck(temp_.path("cfg/absent.ini"), none, text, 0), -1);
    EXPECT_EQ(none, temp_.path("tools/"));
}

// Unlike an empty item in the config, which counts as missing, an empty typed line is skipped. The
// last line needs no line end.
TEST_F(RequiredToolsTest, TypedNamesAreCheckedInTheConsoleProgramsFolder) {
    struct Case {
        std::string typed;
        std::string text;
    };
    const Case cases[] = {
        {"", LoadResString(500, 0)},
        {"\r\n\r\n", LoadResString(500, 0)},  // only empty lines: nothing listed
        {"a\r\n", LoadResString(501, 0)},
        {"a\r\nb\r\n", "b " + LoadResString(502, 0)},
        {"b\r\n\r\nb", "b / b " + LoadResString(502, 0)},  // twice missing, named twice
        {"folder\r\nlib/drv.dat", "folder " + LoadResString(502, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(RequiredToolsText(c.typed, console(), 0), c.text);
    }
}

TEST(RequiredToolsMessage, FormsTheTextFromTheCount) {
    EXPECT_EQ(RequiredToolsMessage(-1, "", 0), LoadResString(500, 0));
    EXPECT_EQ(RequiredToolsMessage(0, "", kJapaneseOffset), LoadResString(501, kJapaneseOffset));
    EXPECT_EQ(RequiredToolsMessage(2, "x / y", 0), "x / y not installed");
}

}  // namespace
}  // namespace kirvo
