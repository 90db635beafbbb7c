/*
 * Checks that the language offset read from an INI file is English unless Language in the Setting
 * section is exactly Japanese.
 */
#include "pipeline/string_table.h"
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

namespace kirvo {
namespace {

TEST(LanguageSetting, MissingFileStartsInEnglish) {
    test::TempProgramFolder home;
    EXPECT_EQ(ReadLanguageOffset(home.path("Kirvo.ini")), kEnglishOffset);
}

// Section and key names ignore case but the value does not: "language = Japanese" matches despite
// its blanks and CR, while "Language=japanese" falls back to English, as an absent key does.
TEST(LanguageSetting, OnlyTheExactValueJapaneseSelectsJapanese) {
    struct Case { const char* contents; int offset; };
    const Case cases[] = {
        {"[Setting]\nLanguage=Japanese\n", kJapaneseOffset},
        {"[setting]\r\nlanguage = Japanese\r\n", kJapaneseOffset},  // names match in any case
        {"[Setting]\nLanguage=japanese\n", kEnglishOffset},
        {"[Setting]\nLanguage=English\n", kEnglishOffset},
        {"[Setting]\nLanguage=\n", kEnglishOffset},
        {"[Setting]\nDefault=x\n", kEnglishOffset},
        {"[Other]\nLanguage=Japanese\n", kEnglishOffset},
    };
    test::TempProgramFolder home;
    for (const auto& c : cases) {
        const std::string file = home.writeFile("Kirvo.ini", c.contents);
        EXPECT_EQ(ReadLanguageOffset(file), c.offset) << c.contents;
    }
}

}  // namespace
}  // namespace kirvo
