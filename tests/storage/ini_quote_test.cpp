#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/ini_store.h"
#include "support/temp_program_folder.h"

namespace kirvo {
namespace {

using test::TempProgramFolder;

// A written value and the text stored after "=": a value that reading would
// unquote gets one more pair of double quotes, any other is stored as it is.
struct QuoteCase {
    std::string value;
    std::string stored;
};

const std::vector<QuoteCase>& quoteCases() {
    static const std::vector<QuoteCase> cases = {
        {"\"$pp$$pn$\" \"$fp$$fn$\"", "\"\"$pp$$pn$\" \"$fp$$fn$\"\""},  // a script line with quoted paths
        {"\"a\"", "\"\"a\"\""},
        {"'a'", "\"'a'\""},
        {"\"\"", "\"\"\"\""},
        {"''", "\"''\""},
        {"\"\"a\"\"", "\"\"\"a\"\"\""},     // already wrapped once: wrapped again
        {" \"a\" ", "\" \"a\" \""},         // blanks are trimmed before unquoting
        {"\t'a'  ", "\"\t'a'  \""},
        {"\"", "\""},                       // a lone quote is no pair
        {"'", "'"},
        {"\"a'", "\"a'"},                   // different quotes are no pair
        {"'a\"", "'a\""},
        {"a \"b\"", "a \"b\""},
        {"\"a\" b", "\"a\" b"},
        {"plain", "plain"},
        {"", ""},
    };
    return cases;
}

std::string keyOf(std::size_t index) { return "K" + std::to_string(index); }

// Every read path gives the value back as written.
void expectReadsBack(const std::string& file, const std::string& section, const std::string& how) {
    const auto& cases = quoteCases();
    const auto values = ini::sectionValuesOfFile(file, section);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string& value = cases[i].value;
        EXPECT_EQ(ReadIniString(section, keyOf(i), "<default>", file), value) << how << ": [" << value << "]";
        EXPECT_EQ(ReadIniString(section, keyOf(i), "<default>", file, IniValueLength::Whole), value)
            << how << ": [" << value << "]";
        const auto found = values.find("k" + std::to_string(i));
        ASSERT_NE(found, values.end()) << how;
        EXPECT_EQ(found->second, value) << how << ": [" << value << "]";
    }
}

TEST(IniQuotes, QuotedValuesAreWrappedOnceMoreAndReadBackOnEveryWritePath) {
    const auto& cases = quoteCases();
    // A new file's lines end as the system's do.
#ifdef _WIN32
    const std::string lineBreak = "\r\n";
#else
    const std::string lineBreak = "\n";
#endif
    std::string expectedFile = "[S]" + lineBreak;
    for (std::size_t i = 0; i < cases.size(); ++i) expectedFile += keyOf(i) + "=" + cases[i].stored + lineBreak;

    TempProgramFolder folder;
    // One by one: the first write creates the file and section, the others add keys.
    const std::string single = folder.path("single.ini");
    for (std::size_t i = 0; i < cases.size(); ++i) ASSERT_TRUE(WriteIniString("S", keyOf(i), cases[i].value, single));
    EXPECT_EQ(TempProgramFolder::readFile(single), expectedFile);
    expectReadsBack(single, "S", "added one by one");

    // Replacing existing values.
    // In the system's line breaks, which an existing file keeps.
    std::string placeholders = "[S]" + lineBreak;
    for (std::size_t i = 0; i < cases.size(); ++i) placeholders += keyOf(i) + "=old" + lineBreak;
    const std::string replaced = folder.writeFile("replaced.ini", placeholders);
    for (std::size_t i = 0; i < cases.size(); ++i) ASSERT_TRUE(WriteIniString("S", keyOf(i), cases[i].value, replaced));
    EXPECT_EQ(TempProgramFolder::readFile(replaced), expectedFile);
    expectReadsBack(replaced, "S", "replaced");

    // One batch.
    std::vector<IniWrite> writes;
    for (std::size_t i = 0; i < cases.size(); ++i) writes.push_back({"S", keyOf(i), cases[i].value});
    const std::string batch = folder.path("batch.ini");
    ASSERT_TRUE(WriteIniStrings(writes, batch));
    EXPECT_EQ(TempProgramFolder::readFile(batch), expectedFile);
    expectReadsBack(batch, "S", "batch");

    // Writing again what was read changes nothing.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        ASSERT_TRUE(WriteIniString("S", keyOf(i), ReadIniString("S", keyOf(i), "", batch), batch));
    }
    EXPECT_EQ(TempProgramFolder::readFile(batch), expectedFile);
}

TEST(IniQuotes, TheAddedQuotesDoNotCountAgainstTheLengthLimit) {
    TempProgramFolder folder;
    const std::string longQuoted = "\"" + std::string(400, 'a') + "\"";
    const std::string file = folder.path("Kirvo.ini");
    ASSERT_TRUE(WriteIniString("S", "Script", longQuoted, file));
    EXPECT_EQ(ReadIniString("S", "Script", "", file, IniValueLength::Whole), longQuoted);
    EXPECT_EQ(ReadIniString("S", "Script", "", file), longQuoted.substr(0, kIniValueLimit));
}

TEST(IniQuotes, FilesWrittenBeforeTheWrappingReadAsBefore) {
    struct Case { const char* key; const char* expected; };
    const Case cases[] = {
        {"Script", "$pp$$pn$\" \"$fp$$fn$"},  // stored with its own quotes: they are stripped
        {"Double", "a"},
        {"Single", "a"},
        {"Empty", ""},
        {"Lone", "\""},
        {"Spaced", "  a  "},
    };
    TempProgramFolder folder;
    const std::string file = folder.writeFile(
        "Kirvo.ini",
        "[S]\nScript=\"$pp$$pn$\" \"$fp$$fn$\"\nDouble=\"a\"\nSingle='a'\nEmpty=\"\"\nLone=\"\nSpaced= \"  a  \" \n");
    for (const auto& c : cases) {
        EXPECT_EQ(ReadIniString("S", c.key, "<default>", file), c.expected) << c.key;
        EXPECT_EQ(ReadIniString("S", c.key, "<default>", file, IniValueLength::Whole), c.expected) << c.key;
    }
}

}  // namespace
}  // namespace kirvo
